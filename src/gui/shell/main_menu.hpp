#pragma once
// The main menu: a fresh modal dialog per pass, held at the root window's geometry.

#include <QWidget>

namespace pravex::gui {

inline constexpr const char* kMenuTitle = "Vantor Pravex Tool 1.0";
inline constexpr const char* kMenuSeeActions = "See actions recorded in raw file";
inline constexpr const char* kMenuOptions = "Change output options";
inline constexpr const char* kMenuProgress = "See a client's progress";
inline constexpr const char* kMenuDone = "Done";

enum class MenuChoice { closed, see_actions, change_options, client_progress, done };

// Shows one pass of the menu over `root` and waits for the choice (Escape leaves it up:
// only "Done" and the close box end the tool).  `closed` when the
// window was closed without a button, or when there is no root to show it over.
MenuChoice run_main_menu(QWidget* root);

}  // namespace pravex::gui
