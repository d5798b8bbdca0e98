#include "gui/shell/window_links.hpp"

#include "common/paths.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/report/report_commands.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/shell/shell_state.hpp"
#include "gui/shell/startup.hpp"

namespace pravex::gui {

ViewerServices linked_viewer_services() {
  ViewerServices s;
  s.chart = [](QWidget* parent, const std::filesystem::path& recording) {
    charts::show_session_chart(parent, recording, linked_chart_services());
  };
  s.report = linked_chart_services().session_report;
  s.review = [](QWidget* parent, const std::filesystem::path& recording, std::optional<std::int64_t> at, int rewards,
                const config::TraceDisplay& display) {
    show_review(parent, recording, at, default_review_services(rewards, display));
  };
  return s;
}

ReviewServices default_review_services(int rewards, config::TraceDisplay display) {
  ReviewServices s = review_services(rewards, std::move(display));
  s.choose_recording = [](RootWindow& root,
                          const std::filesystem::path& install_dir) -> std::optional<std::filesystem::path> {
    // The pickers stand on their own: the root stays hidden (it only carries the screen
    // area they are sized from), so no empty window is left behind them.
    ShellState state;
    if (!prepare_environment(root, install_dir, state)) return std::nullopt;
    // Escape on the recording list goes back to the client list; on that list, ends.
    for (;;) {
      const auto client = SelectClient(&root, /*protocol=*/true, &state.edict);
      if (!client) return std::nullopt;
      const std::string clientid = client->value_or("client.clientid", "");
      const std::string pcode = client->value_or("pcode", "");
      if (!common::is_plain_name(clientid)) return std::nullopt;
      const SelectFileResult result =
          SelectFile(&root, QStringLiteral("raw"), state.edict, state.edict.RAWPATH / clientid,
                     pcode.empty() ? std::nullopt : std::optional<std::string>(pcode),
                     QString::fromLatin1(kReviewPickerTitle), /*freeze=*/0, /*entire=*/1);
      if (result.path) return *result.path;
    }
  };
  return s;
}

charts::ChartServices linked_chart_services() {
  charts::ChartServices s;
  // No installation is known for a recording's chart: the report finds the one holding
  // the recording.
  s.session_report = [](QWidget* parent, const std::filesystem::path& recording) {
    report::show_session_report(parent, recording, {});
  };
  s.progress_report = [](QWidget* parent, const std::filesystem::path& install_dir, const std::string& client) {
    report::show_progress_report(parent, install_dir, client);
  };
  return s;
}

}  // namespace pravex::gui
