/*
 * Picks the button that a Return press stands for and clicks it, leaving the caller to accept the
 * event.
 */
#include "gui/common/return_key.hpp"

#include <algorithm>

namespace pravex::gui {

bool is_return_key(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

QPushButton* press_for_return(const QWidget* window, std::span<QPushButton* const> buttons, QPushButton* fallback) {
  auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
  QPushButton* pressed =
      focused != nullptr && std::find(buttons.begin(), buttons.end(), focused) != buttons.end() ? focused : fallback;
  // A focused button that is disabled does not give way to the fallback: nothing is pressed.
  if (pressed != nullptr && pressed->isEnabled() && pressed->isVisible()) {
    pressed->click();
    return pressed;
  }
  return nullptr;
}

}  // namespace pravex::gui
