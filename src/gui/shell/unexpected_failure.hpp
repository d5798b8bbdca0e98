#pragma once
// The desktop tool's last resort.  A failure that escapes every window (memory that ran
// out while a huge file was held, or anything no reader foresaw) ends the run with one
// line on standard error, the same text in a message box, and exit status 1 — never with
// an abort, and never silently.
//
//   GuardedApplication app(argc, argv);        // failures inside event handlers
//   try { ... } catch (...) {                  // failures outside them
//     return report_unexpected_failure(std::current_exception());
//   }

#include <QApplication>
#include <exception>
#include <string>

namespace pravex::gui {

inline constexpr const char* kUnexpectedFailureTitle = "Pravex stopped";

// Writes "pravex: <cause>" to standard error and, when an application object exists,
// shows the cause in a modal message box; returns the exit status 1.
int report_unexpected_failure(const std::exception_ptr& failure);

// A QApplication that does not let an exception leave an event handler (which Qt does
// not support): the failure is reported as above and the run ends with status 1.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace pravex::gui
