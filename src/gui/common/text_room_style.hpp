#pragma once
// Room for the shown item of every option menu.  Qt sizes an option menu by its items'
// ink, narrower than their advance at some font DPIs, and the style keeps a pixel or two
// more for the arrow than it added: the item's last pixels are then cut.  Installed once where the
// application object is made, after any style is chosen:
//
//   QApplication app(argc, argv);
//   install_text_room_style(app);

#include <QApplication>

namespace pravex::gui {

// Wraps the application's style so option menus ask for their item's whole width.
// Installing twice changes nothing.
void install_text_room_style(QApplication& app);

}  // namespace pravex::gui
