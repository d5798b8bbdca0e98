#include "gui/shell/shell_services.hpp"

#include "gui/shell/options.hpp"
#include "gui/shell/select_destination.hpp"
#include "gui/shell/viewer.hpp"

namespace pravex::gui {

ShellServices default_services() {
  ShellServices s;
  s.select_client = [](QWidget*, ShellState&) -> std::optional<config::ConfigDict> { return std::nullopt; };
  s.select_file = [](QWidget*, ShellState&, const std::filesystem::path&, const std::string&) {
    return std::filesystem::path();
  };
  s.select_destination = [](QWidget* root, ShellState& state) { return SelectDestination(root, state.edict); };
  s.report = [](const std::filesystem::path&, int) -> std::optional<std::string> { return std::nullopt; };
  s.show_message = [](QWidget* root, MessageKind kind, const QString& title, const QString& text) {
    show_message(root, kind, title, text);
  };
  s.show_viewer = [](QWidget* root, const std::string& listing, const QString& title) {
    show_viewer(root, listing, title);
  };
  s.set_options = [](QWidget* root, ShellState& state) { SetOptions(root, state); };
  return s;
}

}  // namespace pravex::gui
