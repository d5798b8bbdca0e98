#include "gui/shell/progress_flow.hpp"

#include "common/paths.hpp"

namespace pravex::gui {

bool run_progress_flow(QWidget* root, ShellState& state, const ShellServices& services) {
  const auto client = services.select_client(root, state);
  if (!client) return false;
  const std::string clientid = client->value_or("client.clientid", "");
  // As in the listing flow: a code that would lead out of its own folder has no recordings.
  if (!common::is_plain_name(clientid)) return false;
  // A line of the list stands for a client and one protocol class: that class's progress.
  services.show_progress(root, state.edict, clientid, client->value_or("pcode", ""));
  return true;
}

}  // namespace pravex::gui
