#include "gui/common/return_key.hpp"

#include <QPushButton>
#include <QToolButton>

namespace pravex::gui {

namespace {

// Return or Enter alone (the keypad's Enter carries the keypad flag).
bool is_plain_return(const QKeyEvent& event) {
  return is_return_key(event) && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class ReturnOnFocusedButton : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    // Push and tool buttons; on a check box or a radio button Return stays the window's (its
    // default button), as on every desktop: Space toggles those.
    QAbstractButton* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr) button = qobject_cast<QToolButton*>(watched);
    if (button == nullptr || !button->hasFocus() || !button->isEnabled()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!is_plain_return(*key)) return false;
    if (type == QEvent::ShortcutOverride) {
      // A window's own Return shortcut (the range window's OK) must not take the key from
      // the button: claiming the override has the key delivered as a key press.
      event->accept();
      return true;
    }
    // Held down, the key clicks once, as Space does.
    if (!key->isAutoRepeat()) button->click();
    event->accept();
    return true;
  }
};

}  // namespace

bool is_return_key(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

void install_return_on_focused_button(QApplication& app) {
  static constexpr const char* kName = "return_on_focused_button";
  if (app.findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* filter = new ReturnOnFocusedButton(&app);
  filter->setObjectName(QString::fromLatin1(kName));
  app.installEventFilter(filter);
}

QPushButton* press_default(QPushButton* fallback) {
  if (fallback != nullptr && fallback->isEnabled() && fallback->isVisible()) {
    fallback->click();
    return fallback;
  }
  return nullptr;
}

}  // namespace pravex::gui
