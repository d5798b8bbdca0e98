#include "gui/review/review_services.hpp"

#include "common/paths.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/shell_state.hpp"
#include "gui/shell/startup.hpp"

namespace pravex::gui {

ReviewServices default_review_services() {
  ReviewServices s;
  s.load = [](const std::filesystem::path& recording) { return review::load_review(recording); };
  s.choose_recording = [](RootWindow& root,
                          const std::filesystem::path& install_dir) -> std::optional<std::filesystem::path> {
    ShellState state;
    if (!prepare_environment(root, install_dir, state)) return std::nullopt;
    show_root(root);
    const auto client = SelectClient(&root, /*protocol=*/true, &state.edict);
    if (!client) return std::nullopt;
    const std::string clientid = client->value_or("client.clientid", "");
    const std::string pcode = client->value_or("pcode", "");
    if (!common::is_plain_name(clientid)) return std::nullopt;
    const SelectFileResult result =
        SelectFile(&root, QStringLiteral("raw"), state.edict, state.edict.RAWPATH / clientid,
                   pcode.empty() ? std::nullopt : std::optional<std::string>(pcode), suite_text(kSelectFileTitle),
                   /*freeze=*/0, /*entire=*/1);
    if (!result.path) return std::nullopt;
    return *result.path;
  };
  s.show_error = [](QWidget* parent, const QString& title, const QString& text) {
    show_message(parent, MessageKind::error, title, text);
  };
  return s;
}

}  // namespace pravex::gui
