/*
 * Runs one pass from choosing a client to a saved or displayed listing, reaching the dialogs and
 * the report through the function objects in ShellServices. Each step needs the result of the one
 * before, and the first that yields nothing ends the pass with its own FlowEnd value. The options
 * in the shell state decide whether the listing goes to a file or to the viewer.
 */
#include "gui/shell/action_listing_flow.hpp"

#include "actions/action_listing.hpp"
#include "common/paths.hpp"
#include "config/tool_options.hpp"
#include "export/listing_job.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/viewer/saved_listing_messages.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

QString unreadable_recording_text(const fs::path& recording, const common::Outcome& cause) {
  return QStringLiteral("The recording %1 cannot be read:\n%2")
      .arg(to_qstring(recording), suite_text(cause.sentence.empty() ? std::string("unknown cause") : cause.sentence));
}

FlowEnd run_action_listing_flow(QWidget* root, ShellState& state, const ShellServices& services) {
  auto client = services.select_client(root, state);
  if (!client) return FlowEnd::no_client;
  const std::string clientid = client->value_or("client.clientid", "");
  const std::string pcode = client->value_or("pcode", "");
  // The code names one folder under RAWPATH; a record whose code would lead elsewhere
  // ("..", a separator) has no recordings of its own to offer.
  if (!common::is_plain_name(clientid)) return FlowEnd::no_recording;

  const RecordingChoice choice = services.select_file(root, state, state.edict.RAWPATH / clientid, pcode);
  // A reference into choice, which therefore has to stay in scope until the last use below.
  const fs::path& recording = choice.path;
  if (recording.empty()) {
    // An empty path has two meanings: without a scan result the pass ends silently, with one the
    // user is told why the list was empty.
    if (!choice.nothing_listed) return FlowEnd::no_recording;
    // For clientid "A12" and pcode "fr" the message names RAWPATH/A12/fr; with no pcode it names
    // RAWPATH/A12.
    const fs::path folder = pcode.empty() ? state.edict.RAWPATH / clientid : state.edict.RAWPATH / clientid / pcode;
    services.show_message(root, MessageKind::information, suite_text(kNoRecordingTitle),
                          no_recording_text(clientid, pcode, folder, *choice.nothing_listed));
    return FlowEnd::nothing_listed;
  }

  std::optional<fs::path> folder;
  // The folder is asked for before the report is made, so cancelling here ends the pass without
  // building a listing. From here on, a set folder means save and an unset one means view.
  if (config::option_index(state.popts, config::kViewOnly) == 1) {
    folder = services.select_destination(root, state);
    if (!folder) return FlowEnd::no_folder;
  }

  const ListingReport report = services.report(recording, config::option_index(state.popts, config::kShowRewards));
  if (report.result.status == actions::ListingStatus::unreadable) {
    services.show_message(root, MessageKind::error, suite_text(actions::kNoEventsTitle),
                          unreadable_recording_text(recording, report.result.outcome));
    return FlowEnd::unreadable;
  }
  if (report.result.status == actions::ListingStatus::no_events) {
    services.show_message(root, MessageKind::information, suite_text(actions::kNoEventsTitle),
                          suite_text(actions::kNoEventsText));
    return FlowEnd::no_events;
  }
  // Points into report, which outlives both uses below, so the text is not copied here.
  const std::string* listing = &report.result.text;

  if (folder) {
    const auto saved = exports::save_listing(*folder, recording, *listing);
    if (!saved.outcome) {
      services.show_message(root, MessageKind::error, suite_text(kNotWrittenTitle), not_written_text(saved));
      return FlowEnd::write_failed;
    }
    return FlowEnd::written;
  }

  ViewerSource source;
  source.recording = recording;
  source.rewards = config::option_index(state.popts, config::kShowRewards);
  source.display = config::trace_display(state.edict);
  // The lambda holds state and services by reference, so it may be called only while both still
  // exist.
  source.choose_folder = [&](QWidget* parent) { return services.select_destination(parent, state); };
  services.show_viewer(root, *listing, QStringLiteral("Actions in %1").arg(to_qstring(recording.filename())), source);
  return FlowEnd::viewed;
}

}  // namespace pravex::gui
