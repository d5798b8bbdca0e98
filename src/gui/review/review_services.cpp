#include "gui/review/review_services.hpp"

#include "common/paths.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/shell/shell_state.hpp"
#include "gui/shell/startup.hpp"

namespace pravex::gui {

ReviewServices default_review_services(int rewards, config::TraceDisplay display) {
  ReviewServices s;
  s.display = std::move(display);
  // What the first page needs; the window reads the rest on other threads.
  s.load = [rewards](const std::filesystem::path& recording) { return review::open_review(recording, rewards); };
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
  s.show_error = [](QWidget* parent, const QString& title, const QString& text) {
    show_message(parent, MessageKind::error, title, text);
  };
  return s;
}

}  // namespace pravex::gui
