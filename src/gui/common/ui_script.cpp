/*
 * Works through a queue of steps, each waiting for a matching window and then acting on it, while
 * other code may be blocked in a modal event loop. on() and on_window() fill the queue, start()
 * sets the timer going, and poll() handles at most one step per tick. A step that waits too long
 * ends in fail(), after which polling only closes windows. The free functions find, click, close
 * and wait on behalf of such scripts.
 */
#include "gui/common/ui_script.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>

namespace pravex::gui {

UiScript::UiScript(int step_timeout_ms, QObject* parent) : QObject(parent), step_timeout_ms_(step_timeout_ms) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &UiScript::poll);
}

UiScript& UiScript::on_window(const QString& title, Action action) {
  return on(
      QStringLiteral("window \"%1\"").arg(title), [title](QWidget* w) { return w->windowTitle() == title; },
      std::move(action));
}

UiScript& UiScript::on(const QString& description, Match match, Action action) {
  steps_.append(Step{description, std::move(match), std::move(action)});
  return *this;
}

void UiScript::start() {
  failure_.clear();
  // The first step's time runs from here, not from when it was added.
  step_started_ = QDateTime::currentMSecsSinceEpoch();
  timer_.start();
}

void UiScript::stop() { timer_.stop(); }

void UiScript::fail(const QString& why) {
  failure_ = why;
  close_all_windows();
}

void UiScript::poll() {
  if (failed()) {
    // Whatever the code under test opens next (the menu coming back, say) is closed too,
    // until the code returns and the test stops the script or drops it.
    close_all_windows();
    return;
  }
  if (next_ >= steps_.size()) {
    timer_.stop();
    return;
  }
  const Step& step = steps_[next_];
  // A window serves one step only, so a second step with the same title waits for another window
  // instead of acting on one that is still open.
  auto is_new = [this](QWidget* w) {
    for (const auto& h : handled_)
      if (h == w) return false;
    return true;
  };
  QWidget* found = nullptr;
  QWidget* modal = QApplication::activeModalWidget();
  // The active modal window is tried first and wins over other windows that match.
  if (modal && modal->isVisible() && is_new(modal) && step.match(modal)) found = modal;
  if (!found) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && is_new(w) && step.match(w)) {
        found = w;
        break;
      }
    }
  }
  if (!found) {
    if (QDateTime::currentMSecsSinceEpoch() - step_started_ > step_timeout_ms_)
      fail(QStringLiteral("step %1: no %2 within %3 ms").arg(next_ + 1).arg(step.description).arg(step_timeout_ms_));
    return;
  }
  handled_.append(found);
  // Advanced before the action runs, so polls made inside a dialog the action opens already look
  // for the next step.
  ++next_;
  step_started_ = QDateTime::currentMSecsSinceEpoch();
  // Acting from a fresh timer lets this poll return first: an action that opens a nested
  // event loop must not hold the polling timer inside its own callback.
  QPointer<QWidget> target(found);
  // A copy, because step refers into steps_, which may change before the timer fires.
  Action action = step.action;
  QTimer::singleShot(0, this, [target, action] {
    if (target && action) action(target);
  });
  if (next_ >= steps_.size()) timer_.stop();
}

bool UiScript::wait(int timeout_ms) {
  // The wait also ends on failure, so finished() is asked again to tell the two apart.
  return wait_until([this] { return finished() || failed(); }, timeout_ms) && finished();
}

bool click_button(QWidget* window, const QString& text) {
  if (!window) return false;
  for (auto* b : window->findChildren<QAbstractButton*>()) {
    // Drops the mnemonic mark, so "&OK" matches "OK"; the button's caption is untouched.
    if (b->text().remove(QLatin1Char('&')) == text && b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  }
  return false;
}

QWidget* find_window(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

void close_all_windows() {
  // Closing one window can let another open, hence the repeated rounds; the limit stops a window
  // that refuses to close from looping forever.
  for (int round = 0; round < 20; ++round) {
    bool any = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->property("maxw").isValid()) continue;  // the root stays
      any = true;
      if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
      } else {
        w->close();
      }
    }
    if (!any) return;
    QApplication::processEvents();
  }
}

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace pravex::gui
