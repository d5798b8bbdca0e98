#pragma once
// Answers a modal dialog from the event loop: polls for the modal widget the code under
// test is waiting in and acts on it.  Every wait has a deadline; when it passes, the test
// fails and every open dialog is closed so the nested loop ends instead of hanging.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace pravex::gui::test {

class ModalAnswer {
 public:
  // `act` runs once, on the first visible active modal widget that `wanted` accepts.
  ModalAnswer(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act, int timeout_ms = 5000)
      : state_(std::make_shared<State>()) {
    state_->wanted = std::move(wanted);
    state_->act = std::move(act);
    state_->timeout_ms = timeout_ms;
    state_->clock.start();
    state_->timer = new QTimer(qApp);
    state_->timer->setInterval(5);
    std::weak_ptr<State> weak = state_;
    QObject::connect(state_->timer, &QTimer::timeout, state_->timer, [weak] {
      auto s = weak.lock();
      if (!s || s->finished) return;
      if (!s->acted) {
        if (QWidget* w = QApplication::activeModalWidget(); w != nullptr && w->isVisible() && s->wanted(w)) {
          // Marked first: the answer may itself wait in the event loop.
          s->acted = true;
          s->target = w;
          s->act(w);
          return;
        }
      } else if (s->target.isNull() || !s->target->isVisible()) {
        s->finished = true;
        s->timer->stop();
        return;
      }
      if (s->clock.elapsed() > s->timeout_ms) {
        s->finished = true;
        s->timer->stop();
        s->timed_out = true;
        ADD_FAILURE() << (s->acted ? "the answered dialog did not close" : "no expected modal dialog appeared")
                      << " within " << s->timeout_ms << " ms";
        close_all_dialogs();
      }
    });
    state_->timer->start();
  }
  ~ModalAnswer() {
    state_->timer->stop();
    state_->timer->deleteLater();
  }
  ModalAnswer(const ModalAnswer&) = delete;
  ModalAnswer& operator=(const ModalAnswer&) = delete;

  bool answered() const { return state_->acted && !state_->timed_out; }

  static void close_all_dialogs() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
    }
  }

 private:
  struct State {
    std::function<bool(QWidget*)> wanted;
    std::function<void(QWidget*)> act;
    int timeout_ms = 5000;
    QElapsedTimer clock;
    QTimer* timer = nullptr;
    QPointer<QWidget> target;
    bool acted = false;
    bool finished = false;
    bool timed_out = false;
  };
  std::shared_ptr<State> state_;
};

// The same for a dialog of type T: `act` runs once on the first visible modal T.
template <class T, class F>
std::unique_ptr<ModalAnswer> answer(F act, int timeout_ms = 5000) {
  return std::make_unique<ModalAnswer>([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                                       [act](QWidget* w) mutable { act(qobject_cast<T*>(w)); }, timeout_ms);
}

}  // namespace pravex::gui::test
