#pragma once
// What Return (and Enter) presses in the tool's windows: the button that has the keyboard
// focus, as on every desktop, and the window's default button otherwise.  A user who
// tabbed to "Cancel" gets Cancel, never the default's write.
//
//   void keyPressEvent(QKeyEvent* e) override {
//     if (is_return_key(*e)) { press_for_return(this, buttons_, default_button); return; }
//     ...
//   }

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <span>

namespace pravex::gui {

bool is_return_key(const QKeyEvent& event);

// Clicks the focused one of `buttons` when `window`'s focus is on one, else `fallback`
// (null: nothing is pressed).  The button pressed, or null.
QPushButton* press_for_return(const QWidget* window, std::span<QPushButton* const> buttons, QPushButton* fallback);

}  // namespace pravex::gui
