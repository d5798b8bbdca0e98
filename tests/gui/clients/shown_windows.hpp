#pragma once
// Records every top-level window that is shown while it lives: its title and, for the
// busy window, its text.  Busy windows come and go inside one call, so a test cannot
// poll for them; it looks at this record afterwards.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "gui/common/busy_box.hpp"

namespace pravex::gui::test {

class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }

  const QStringList& titles() const { return titles_; }
  const QStringList& busy_texts() const { return busy_texts_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) {
        titles_ << w->windowTitle();
        if (auto* busy = qobject_cast<BusyBox*>(w)) busy_texts_ << busy->message()->text();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QStringList titles_;
  QStringList busy_texts_;
};

}  // namespace pravex::gui::test
