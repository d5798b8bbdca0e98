#pragma once
// One pass of "See actions recorded in raw file": client, recording, destination folder
// when saving, listing, then the file, the viewer, the no-events message, or a message
// naming the file and the cause when the recording cannot be read.  Every way
// out returns to the menu.  The file is written by exports::save_listing, as the CLI does.

#include <QString>
#include <QWidget>
#include <filesystem>

#include "common/outcome.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

// What the pass ended with (tests and traces read it; the menu does not care).
// nothing_listed: the client's folder offered no recording (a message said why).
// unreadable: the recording could not be read (a message named the file and the cause).
enum class FlowEnd {
  no_client,
  no_recording,
  nothing_listed,
  no_folder,
  no_events,
  unreadable,
  written,
  write_failed,
  viewed
};

FlowEnd run_action_listing_flow(QWidget* root, ShellState& state, const ShellServices& services);

// "The recording <path> cannot be read:\n<cause and place>" (the "File contents" box).
QString unreadable_recording_text(const std::filesystem::path& recording, const common::Outcome& cause);

}  // namespace pravex::gui
