#pragma once
// One pass of "See actions recorded in raw file": client, recording, destination folder
// when saving, listing, then the file, the viewer or the no-events message.  Every way
// out returns to the menu.

#include <QWidget>
#include <filesystem>
#include <string>
#include <string_view>

#include "gui/shell/shell_services.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

inline constexpr const char* kNoEventsTitle = "File contents";
inline constexpr const char* kNoEventsText = "File has no events recorded!!!";

// What the pass ended with (tests and traces read it; the menu does not care).
// nothing_listed: the client's folder offered no recording (a message said why).
enum class FlowEnd { no_client, no_recording, nothing_listed, no_folder, no_events, written, write_failed, viewed };

// "<name>_acts.txt" for a recording "<name>.RAW".
std::string listing_file_name(const std::filesystem::path& recording);

FlowEnd run_action_listing_flow(QWidget* root, ShellState& state, const ShellServices& services);

}  // namespace pravex::gui
