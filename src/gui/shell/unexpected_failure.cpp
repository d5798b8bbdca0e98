#include "gui/shell/unexpected_failure.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/unexpected.hpp"
#include "gui/common/message_dialog.hpp"

namespace pravex::gui {

int report_unexpected_failure(const std::exception_ptr& failure) {
  const std::string text = common::unexpected_failure_text(failure);
  std::cout.flush();
  std::cerr << "pravex: " << text << std::endl;
  if (QApplication::instance())
    show_message(nullptr, MessageKind::error, QString::fromLatin1(kUnexpectedFailureTitle),
                 QString::fromStdString("Pravex has to stop: " + text + "."));
  return 1;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const int status = report_unexpected_failure(std::current_exception());
    // The windows may be half-way through a change: end here rather than run on.  Every
    // file the tool writes is replaced atomically, so none is left half written.
    std::fflush(nullptr);
    std::_Exit(status);
  }
}

}  // namespace pravex::gui
