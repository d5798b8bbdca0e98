#pragma once
// The steps of the listing flow that other parts of the tool provide, as replaceable
// calls: client and recording selection, the folder chooser, the action report and the
// windows that show results.  default_services() wires the real dialogs and the real
// report; tests and the screenshot mode replace single entries.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "actions/action_listing.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/shell/shell_state.hpp"
#include "gui/viewer/viewer_source.hpp"

namespace pravex::gui {

inline constexpr const char* kSelectFileTitle = "Select file to replay";

// The recording chosen (empty: none) and, when no dialog could be shown because nothing
// in the folder could be listed, what the scan found.
struct RecordingChoice {
  RecordingChoice(std::filesystem::path chosen = {}) : path(std::move(chosen)) {}  // NOLINT: a bare path is a choice
  std::filesystem::path path;
  std::optional<RecordingScan> nothing_listed;
};

// What the report step gives: the listing, or why there is none.  A plain optional listing
// converts to it (nothing: a readable recording without events).
struct ListingReport {
  ListingReport(std::optional<std::string> listing);  // NOLINT(google-explicit-constructor)
  ListingReport(actions::ActionListing listing);      // NOLINT(google-explicit-constructor)
  actions::ActionListing result;
};

struct ShellServices {
  // The chosen client's record with the protocol code under "pcode", or nothing.
  std::function<std::optional<config::ConfigDict>(QWidget* root, ShellState& state)> select_client;
  // The chosen recording in `folder` for protocol `pcode`, or an empty path.
  std::function<RecordingChoice(QWidget* root, ShellState& state, const std::filesystem::path& folder,
                                const std::string& pcode)>
      select_file;
  // An existing folder to write the listing into, or nothing.
  std::function<std::optional<std::filesystem::path>(QWidget* root, ShellState& state)> select_destination;
  // The action listing of a recording, or whether it has no events or cannot be read.
  std::function<ListingReport(const std::filesystem::path& recording, int rewards)> report;
  std::function<void(QWidget* root, MessageKind kind, const QString& title, const QString& text)> show_message;
  // The listing in the viewer; with the recording it came from, the viewer saves it again
  // and offers the recording's chart and to review its EEG.
  std::function<void(QWidget* root, const std::string& listing, const QString& title, const ViewerSource& source)>
      show_viewer;
  std::function<void(QWidget* root, ShellState& state)> set_options;
  // The progress chart of a client of the installation, protocol class `pcode` first
  // (empty: the client's latest).
  std::function<void(QWidget* root, const config::Edict& edict, const std::string& client, const std::string& pcode)>
      show_progress;
};

ShellServices default_services();

}  // namespace pravex::gui
