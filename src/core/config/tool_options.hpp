#pragma once
// The tool's three options (hide the client's name, show rewards, view or save) and the
// options file that keeps them; the GUI's options dialog and pravex-cli read them alike.
// An option's value is the index of the chosen item of its menu, kept as decimal text.
//
//   const ConfigDict popts = setpopts(edict);        // at start-up: load, add defaults, save
//   if (option_index(popts, kViewOnly) == 1) ...     // "Save to file" chosen

#include <array>
#include <filesystem>
#include <string_view>

#include "common/outcome.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"

namespace pravex::config {

inline constexpr std::string_view kHideName = "pravex.hidename";
inline constexpr std::string_view kShowRewards = "pravex.showrewards";
inline constexpr std::string_view kViewOnly = "pravex.viewonly";

struct OptionMenu {
  std::string_view key;
  std::array<std::string_view, 3> items;  // unused slots empty
  int count;
};

// In the order the options dialog shows them.
inline constexpr std::array<OptionMenu, 3> OPTIONMENUS = {{
    {kHideName, {"Show user code name", "Hide user name (use GUID)", "Abreviate user name"}, 3},
    {kShowRewards, {"Not show reward", "Show rewards"}, 2},
    {kViewOnly, {"Just view", "Save to file"}, 2},
}};

// "<PROGRAMPATH>/Utilities/pravex.ini" (an existing spelling of the folder and file wins).
std::filesystem::path options_file_path(const Edict& edict);

// The option's value as an index of its menu.  A value that is missing, not a whole
// number or not an index of the menu's items counts as 0, the first item.
int option_index(const ConfigDict& popts, std::string_view key);

// The reward option every action listing of the installation takes ("Not show reward"
// 0, "Show rewards" 1): the viewer's and the review's listings follow the same rule.
int listing_rewards(const Edict& edict);

// The options file as it stands (an unreadable or missing file gives an empty
// dictionary), with each missing option added as "0".  Writes nothing.  `unread`, when
// given, is told why an options file that exists could not be read (ok otherwise: read,
// or no file at all, which is a fresh installation's state).
ConfigDict load_tool_options(const Edict& edict, common::Outcome* unread = nullptr);

// Replaces the options file at `path` by `popts`; a failure names the file and says why
// (a read-only file, a full disk, more than an options file may hold).
common::Outcome save_tool_options(const ConfigDict& popts, const std::filesystem::path& path);

// load_tool_options, then the file written back; a failed write goes unreported.
ConfigDict setpopts(const Edict& edict);

}  // namespace pravex::config
