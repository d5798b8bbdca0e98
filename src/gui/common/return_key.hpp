#pragma once
// What Return (and Enter) presses in the tool's windows: the button that has the keyboard
// focus, as on every desktop, and the window's default button otherwise.  A user who
// tabbed to "Cancel" gets Cancel, never the default's write.
//
// The first half is one rule for the whole application, installed once where the
// application object is made (the tool's main, the GUI tests' main, the screenshots):
//
//   QApplication app(argc, argv);
//   install_return_on_focused_button(app);
//
// From then on Return on a focused push or tool button clicks it (as Space does) before any
// window, dialog or shortcut sees the key.  Check boxes and radio buttons leave Return to
// the window's default button, as desktops do (Space toggles them).  The second half is each window's own: what
// Return does when the focus is elsewhere.
//
//   void keyPressEvent(QKeyEvent* e) override {
//     if (is_return_key(*e)) { press_default(default_button); return; }
//     ...
//   }

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace pravex::gui {

bool is_return_key(const QKeyEvent& event);

// Return on the focused button presses that button, in every window of `app`.  Installing
// twice changes nothing.
void install_return_on_focused_button(QApplication& app);

// Clicks `fallback` (the window's default button) when it can be pressed; the button
// pressed, or null.
QPushButton* press_default(QPushButton* fallback);

}  // namespace pravex::gui
