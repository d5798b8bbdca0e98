#pragma once
// Drives the tool's windows from inside its own event loops: a list of steps, each
// waiting for a window (by title or by a test) to be shown and then acting on it.  Tests
// answer modal dialogs with it, and the screenshot mode walks the main road with it.
// Every step has a time limit; when one runs out the script records why and from then on
// closes every window that is up or comes up (so the nested event loops end) until it is
// stopped or destroyed, so nothing waits on a human.
//
//   UiScript script;
//   script.on_window("Vantor Pravex Tool 1.0", [](QWidget* w) { click_button(w, "Done"); });
//   script.start();
//   ... run the code that opens the windows ...
//   EXPECT_TRUE(script.finished()) << script.failure().toStdString();

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace pravex::gui {

class UiScript : public QObject {
  Q_OBJECT
 public:
  using Match = std::function<bool(QWidget*)>;
  using Action = std::function<void(QWidget*)>;

  explicit UiScript(int step_timeout_ms = 5000, QObject* parent = nullptr);

  // The next shown top-level window titled `title` that no earlier step handled.
  UiScript& on_window(const QString& title, Action action);
  UiScript& on(const QString& description, Match match, Action action);

  void start();
  void stop();
  bool finished() const { return next_ == steps_.size() && failure_.isEmpty(); }
  bool failed() const { return !failure_.isEmpty(); }
  QString failure() const { return failure_; }
  int steps_done() const { return static_cast<int>(next_); }

  // Runs the event loop until the script is finished or failed (or `timeout_ms`).
  bool wait(int timeout_ms = 10000);

 private:
  void poll();
  void fail(const QString& why);

  struct Step {
    QString description;
    Match match;
    Action action;
  };
  QList<Step> steps_;
  qsizetype next_ = 0;
  QList<QPointer<QWidget>> handled_;
  QTimer timer_;
  int step_timeout_ms_;
  qint64 step_started_ = 0;
  QString failure_;
};

// Clicks the button of `window` whose text is `text` ("&" accelerators ignored).  False
// when there is none.
bool click_button(QWidget* window, const QString& text);
// The visible top-level window with that title, if any.
QWidget* find_window(const QString& title);
// Closes every visible top-level window (dialogs are rejected), ending their event loops.
void close_all_windows();
// Runs the event loop until `done` is true; false after `timeout_ms`.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);

}  // namespace pravex::gui
