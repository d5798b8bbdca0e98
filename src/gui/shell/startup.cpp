#include "gui/shell/startup.hpp"

#include <QPointer>
#include <iostream>

#include "clients/environment.hpp"
#include "clients/protocols.hpp"
#include "config/ini.hpp"
#include "config/installation.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/shell/action_listing_flow.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/installation_choice.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/progress_flow.hpp"
#include "gui/shell/window_links.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

bool prepare_environment(RootWindow& root, const fs::path& tried, ShellState& state) {
  // A mistyped folder would otherwise only show as empty lists later on; the user may
  // choose the right one, or open a recording without any.
  fs::path install_dir = tried;
  if (const auto found = config::check_installation(tried); found != config::InstallationState::usable) {
    install_dir = ask_for_installation(&root, tried, found, [](QWidget* parent, const fs::path& recording) {
      show_review(parent, recording, std::nullopt, default_review_services());
    });
    // Its options file cannot be written either; that needs no second box.
    if (install_dir == tried) state.options_warned = true;
  }
  auto env = config::ReadSomeEnvSettings(install_dir, saywhy_for(&root));
  // A preference set that fails is left out; the later readers of the settings all cope
  // with a setting that is missing.  But when the set held folder settings, the defaults
  // would be a guess: a client made there is lost to the configured folder.
  for (const auto& problem : env.problems) std::cerr << "pravex: settings: " << problem.describe() << "\n";
  if (!env.folders) {
    std::cerr << "pravex: " << env.folders.message() << "\n";
    show_message(&root, MessageKind::error, suite_text(kSettingsProblemTitle),
                 suite_text(config::folders_unknown_text(env.folders)));
    return false;
  }
  if (!env.problems.empty()) {
    const std::string text = config::settings_problems_text(env.problems);
    show_message(&root, MessageKind::error, suite_text(kSettingsProblemTitle), suite_text(text));
  }
  if (!env.invalid_folders.empty())
    show_message(&root, MessageKind::error, QStringLiteral("Pravex"),
                 suite_text(config::invalid_folders_text(env.invalid_folders)));
  state.edict = std::move(env.edict);
  state.edict.FIXFONT = config::FixedFont{"Lucida Console", 10};
  config::fixup_lookups(
      state.database, state.edict.PROGRAMPATH / "BIN" / "Protocol" / "seqdb.dat",
      [&state](const config::LayoutTitles& titles) { clients::MakeLayoutLists(state.layouts, titles); });
  clients::SetEdict(state.edict);
  return true;
}

void show_root(RootWindow& root) {
  const QSize area = font_scaled_area(&root, QSize(root.maxw(), root.maxh()));
  apply_geometry(&root, QString::asprintf("%dx%d+0+0", area.width(), area.height()));
  root.show();
}

void run_menu_loop(RootWindow& root, ShellState& state, const ShellServices& services) {
  // Visibility is tested only between menu rounds: a root closed during a flow ends the loop once
  // that flow returns.
  while (root.isVisible()) {
    switch (run_main_menu(&root)) {
      case MenuChoice::see_actions:
        run_action_listing_flow(&root, state, services);
        break;
      case MenuChoice::change_options:
        services.set_options(&root, state);
        break;
      case MenuChoice::client_progress:
        run_progress_flow(&root, state, services);
        break;
      case MenuChoice::done:
      case MenuChoice::closed:
        return;
    }
  }
}

bool pravex_main(RootWindow& root, const fs::path& install_dir, const std::optional<config::Edict>& given,
                 const ShellServices& services, ShellState* state_out) {
  ShellState state;
  if (given) {
    state.edict = *given;
  } else {
    if (!prepare_environment(root, install_dir, state)) {
      if (state_out) *state_out = std::move(state);
      return false;
    }
  }
  setpopts(state, &root);
  show_root(root);
  run_menu_loop(root, state, services);
  if (state_out) *state_out = std::move(state);
  return true;
}

}  // namespace pravex::gui
