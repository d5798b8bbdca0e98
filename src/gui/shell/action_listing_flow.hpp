#pragma once
// One pass of "See actions recorded in raw file": client, recording, destination folder
// when saving, listing, then the file, the viewer or the no-events message.  Every way
// out returns to the menu.  The file is written by actions::save_listing, as the CLI does.

#include <QWidget>

#include "gui/shell/shell_services.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

// What the pass ended with (tests and traces read it; the menu does not care).
enum class FlowEnd { no_client, no_recording, no_folder, no_events, written, write_failed, viewed };

FlowEnd run_action_listing_flow(QWidget* root, ShellState& state, const ShellServices& services);

}  // namespace pravex::gui
