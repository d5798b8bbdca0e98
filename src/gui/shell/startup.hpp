#pragma once
// The tool's start-up and main menu loop, in the order the tool has always used:
// root attributes, environment dictionary (with the one folder error message), fixed
// font, sequence database and layout lists, the clients module's environment, the
// options, the root at "800x600+0+0", then the menu until the user leaves.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/edict.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "gui/common/config_error_box.hpp"
#include "gui/common/root_window.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

inline constexpr const char* kInvalidFoldersText = config::kInvalidFoldersMessage;
// Title of the one box that reports preference sets that could not be read at start-up.
inline constexpr const char* kSettingsProblemTitle = "Settings not read";

// Start-up steps 2 to 4: the environment dictionary for the installation folder (the
// folder error shown once over `root`), "FIXFONT", the sequence database's layouts into
// the state's layout lists, and the clients module's environment.  False, after one box
// naming the file, line and cause, when the configured folders are not known: the caller
// stops instead of working in the default folders.
[[nodiscard]] bool prepare_environment(RootWindow& root, const std::filesystem::path& install_dir, ShellState& state);

// The root at maxw x maxh +0+0, shown (it stays empty behind the menu).
void show_root(RootWindow& root);

// The menu loop; returns when the user leaves or the root window is gone.
void run_menu_loop(RootWindow& root, ShellState& state, const ShellServices& services);

// `main` of the tool: with `given` the environment steps are skipped and that dictionary
// is used unchanged.  `state_out`, when given, receives the final state (tests).  False
// when start-up stopped because the configured folders are not known.
bool pravex_main(RootWindow& root, const std::filesystem::path& install_dir, const std::optional<config::Edict>& given,
                 const ShellServices& services, ShellState* state_out = nullptr);

}  // namespace pravex::gui
