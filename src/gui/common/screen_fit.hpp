#pragma once
// Every window of the tool fits its screen.  Two halves, as for the Return key:
//
// One rule for the whole application, installed once where the application object is made
// (the tool's main, the GUI tests' main, the screenshots):
//
//   QApplication app(argc, argv);
//   install_keep_on_screen(app);
//
// From then on a top-level window that is shown or resized beyond its screen's room (the
// available area less its frame) is made as small as the room and moved onto the screen, so
// its buttons can always be reached.  A window held at a fixed geometry is left to its hold
// (its geometry is sized for the screen where it is made).
//
// The other half is each window's own: a window cannot become smaller than its layout's
// minimum, so a window whose content can be taller than a screen (a large font, a screen
// scaled twofold) holds that content in a scrolled body:
//
//   QWidget* body = scrolled_body(this);
//   auto* layout = new QVBoxLayout(body);

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

namespace pravex::gui {

// Windows of `app` shown or grown beyond their screen are fitted to it.  Installing twice
// changes nothing.
void install_keep_on_screen(QApplication& app);

// A frameless scroll area holding `content` that asks for the content's own size (Qt's
// scroll area asks for at most 36 by 24 lines) and can be made as small as a scroll bar:
// while its window has room the content fills it and no scroll bar shows.
QScrollArea* fitted_scroll_area(QWidget* content, QWidget* parent);

// Such an area filling `window` (which must have no layout yet) and the widget inside it
// that takes the window's content.
QWidget* scrolled_body(QWidget* window);

// The scroll area scrolled_body put into `window`, if any.
QScrollArea* body_scroll_area(QWidget* window);

}  // namespace pravex::gui
