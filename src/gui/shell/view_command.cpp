#include "gui/shell/view_command.hpp"

#include <system_error>

#include "actions/action_listing.hpp"
#include "common/paths.hpp"
#include "config/edict.hpp"
#include "config/startup.hpp"
#include "config/tool_options.hpp"
#include "export/listing_job.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/reader_warnings.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/start_failure.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

int run_view(RootWindow& root, const fs::path& install_dir, const fs::path& file, std::ostream& err) {
  // The file as it is on disk, found without regard to case as every suite file is.
  const fs::path recording = common::resolve_nocase(file).value_or(file);
  // The settings lend the options file's place and the destination chooser's start.
  const config::Edict edict = config::settings_or_defaults(install_dir);
  const int rewards = config::listing_rewards(edict);

  const actions::ActionListing listing = actions::action_listing(recording, rewards);
  show_reader_warnings(err, listing.warnings);
  const auto cannot = [&err](const std::string& cause) {
    return report_start_failure(err, QStringLiteral("Actions"),
                                QStringLiteral("The recording's actions cannot be shown."), cause);
  };
  if (listing.status == actions::ListingStatus::unreadable) return cannot(listing.outcome.message());
  if (listing.status == actions::ListingStatus::no_events)
    return cannot(recording.string() + ": " + std::string(actions::kNoEventsText));
  ViewerSource source;
  source.recording = recording;
  source.rewards = rewards;
  source.display = config::trace_display(edict);
  source.choose_folder = [&edict](QWidget* parent) { return SelectDestination(parent, edict); };
  show_viewer(&root, listing.text, QStringLiteral("Actions in %1").arg(to_qstring(recording.filename())), source,
              linked_viewer_services());
  return 0;
}

}  // namespace pravex::gui
