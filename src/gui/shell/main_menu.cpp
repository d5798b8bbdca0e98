/*
 * Shows the menu as a message dialog over the root window and turns the number of the pressed
 * button into a MenuChoice.
 */
#include "gui/shell/main_menu.hpp"

#include "gui/common/fixed_geometry.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

MenuChoice run_main_menu(QWidget* root) {
  if (root == nullptr) return MenuChoice::closed;
  MessageDialog menu(
      root, suite_text(kMenuTitle), QString(),
      {suite_text(kMenuSeeActions), suite_text(kMenuOptions), suite_text(kMenuProgress), suite_text(kMenuDone)},
      ButtonSide::right, 0);
  menu.setObjectName(QStringLiteral("main_menu"));
  menu.set_escape_closes(false);
  hold_geometry(&menu, current_geometry_text(root));
  // The case numbers are positions in the button list above, so both must be reordered together;
  // any other result counts as closed.
  switch (menu.run()) {
    case 0:
      return MenuChoice::see_actions;
    case 1:
      return MenuChoice::change_options;
    case 2:
      return MenuChoice::client_progress;
    case 3:
      return MenuChoice::done;
    default:
      return MenuChoice::closed;
  }
}

}  // namespace pravex::gui
