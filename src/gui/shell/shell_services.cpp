#include "gui/shell/shell_services.hpp"

#include <iostream>

#include "actions/action_listing.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/reader_warnings.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"

namespace pravex::gui {

// An engaged but empty string still counts as a listing; only a missing one sets no_events.
ListingReport::ListingReport(std::optional<std::string> listing) {
  if (listing)
    result.text = std::move(*listing);
  else
    result.status = actions::ListingStatus::no_events;
}

ListingReport::ListingReport(actions::ActionListing listing) : result(std::move(listing)) {}

ShellServices default_services() {
  ShellServices s;
  s.select_client = [](QWidget* root, ShellState& state) {
    return SelectClient(root, /*protocol=*/true, &state.edict, /*new_client=*/true);
  };
  s.select_file = [](QWidget* root, ShellState& state, const std::filesystem::path& folder, const std::string& pcode) {
    RecordingScan scan;
    const auto chosen = SelectFile(root, QStringLiteral("raw"), state.edict, folder,
                                   pcode.empty() ? std::nullopt : std::optional<std::string>(pcode),
                                   suite_text(kSelectFileTitle), /*freeze=*/0, /*entire=*/1, {}, &scan);
    RecordingChoice choice(chosen.path.value_or(std::filesystem::path()));
    if (scan.listed == 0) choice.nothing_listed = scan;
    return choice;
  };
  s.select_destination = [](QWidget* root, ShellState& state) { return SelectDestination(root, state.edict); };
  s.report = [](const std::filesystem::path& recording, int rewards) {
    actions::ActionListing listing = actions::action_listing(recording, rewards);
    show_reader_warnings(std::cerr, listing.warnings);
    return ListingReport(std::move(listing));
  };
  s.show_message = [](QWidget* root, MessageKind kind, const QString& title, const QString& text) {
    show_message(root, kind, title, text);
  };
  s.show_viewer = [](QWidget* root, const std::string& listing, const QString& title, const ViewerSource& source) {
    show_viewer(root, listing, title, source, linked_viewer_services());
  };
  s.set_options = [](QWidget* root, ShellState& state) { SetOptions(root, state); };
  s.show_progress = [](QWidget* root, const config::Edict& edict, const std::string& client, const std::string& pcode) {
    charts::show_progress_chart(root, {edict.RAWPATH, edict.RESULTSPATH, edict.DATAPATH}, client, pcode,
                                linked_chart_services());
  };
  return s;
}

}  // namespace pravex::gui
