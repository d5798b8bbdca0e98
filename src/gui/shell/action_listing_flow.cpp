#include "gui/shell/action_listing_flow.hpp"

#include "common/atomic_write.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/options.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

std::string listing_file_name(const fs::path& recording) { return recording.stem().string() + "_acts.txt"; }

FlowEnd run_action_listing_flow(QWidget* root, ShellState& state, const ShellServices& services) {
  auto client = services.select_client(root, state);
  if (!client) return FlowEnd::no_client;
  const std::string clientid = client->value_or("client.clientid", "");
  const std::string pcode = client->value_or("pcode", "");
  // The code names one folder under RAWPATH; a record whose code would lead elsewhere
  // ("..", a separator) has no recordings of its own to offer.
  if (!common::is_plain_name(clientid)) return FlowEnd::no_recording;

  const RecordingChoice choice = services.select_file(root, state, state.edict.RAWPATH / clientid, pcode);
  const fs::path& recording = choice.path;
  if (recording.empty()) {
    if (!choice.nothing_listed) return FlowEnd::no_recording;
    const fs::path folder = pcode.empty() ? state.edict.RAWPATH / clientid : state.edict.RAWPATH / clientid / pcode;
    services.show_message(root, MessageKind::information, QString::fromLatin1(kNoRecordingTitle),
                          no_recording_text(clientid, pcode, folder, *choice.nothing_listed));
    return FlowEnd::nothing_listed;
  }

  std::optional<fs::path> folder;
  if (option_index(state.popts, kViewOnly) == 1) {
    folder = services.select_destination(root, state);
    if (!folder) return FlowEnd::no_folder;
  }

  const auto listing = services.report(recording, option_index(state.popts, kShowRewards));
  if (!listing) {
    services.show_message(root, MessageKind::information, QString::fromLatin1(kNoEventsTitle),
                          QString::fromLatin1(kNoEventsText));
    return FlowEnd::no_events;
  }

  if (folder) {
    const fs::path target = *folder / listing_file_name(recording);
    const auto outcome = common::replace_file_atomically(target, common::with_crlf(*listing));
    if (!outcome) {
      services.show_message(root, MessageKind::error, QStringLiteral("File not written"),
                            QStringLiteral("Cannot write the listing file\n%1\n%2")
                                .arg(to_qstring(target), QString::fromLocal8Bit(outcome.reason)));
      return FlowEnd::write_failed;
    }
    return FlowEnd::written;
  }

  services.show_viewer(root, *listing, QStringLiteral("Actions in %1").arg(to_qstring(recording.filename())));
  return FlowEnd::viewed;
}

}  // namespace pravex::gui
