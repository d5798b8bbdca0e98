#include "gui/shell/startup.hpp"

#include "clients/environment.hpp"
#include "clients/protocols.hpp"
#include "config/ini.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/shell/listing_flow.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

void saywhy(QWidget* root, std::string_view value, std::string_view comment) {
  show_message(root, MessageKind::error, QString::fromLatin1(kConfigErrorTitle),
               QStringLiteral("Error in configuration\n%1 is invalid for %2\nPlease fix")
                   .arg(QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())),
                        QString::fromLatin1(comment.data(), static_cast<qsizetype>(comment.size()))));
}

namespace {

void load_layouts(const fs::path& database, clients::LayoutLists& layouts) {
  auto loaded = config::LoadConfig(database);
  if (!loaded) return;  // no sequence database: the default layouts stay, silently
  loaded->erase(config::kFilenameKey);
  clients::MakeLayoutLists(layouts, clients::LayoutsFromDatabase(*loaded));
}

}  // namespace

void prepare_environment(RootWindow& root, const fs::path& install_dir, ShellState& state) {
  (void)root;
  state.edict = config::default_edict(install_dir);
  state.edict.FIXFONT = config::FixedFont{"Lucida Console", 10};
  load_layouts(state.edict.PROGRAMPATH / "BIN" / "Protocol" / "seqdb.dat", state.layouts);
  clients::SetEdict(state.edict);
}

void show_root(RootWindow& root) {
  apply_geometry(&root, QString::asprintf("%dx%d+0+0", root.maxw(), root.maxh()));
  root.show();
}

void run_menu_loop(RootWindow& root, ShellState& state, const ShellServices& services) {
  while (root.isVisible()) {
    switch (run_main_menu(&root)) {
      case MenuChoice::see_actions:
        run_listing_flow(&root, state, services);
        break;
      case MenuChoice::change_options:
        services.set_options(&root, state);
        break;
      case MenuChoice::done:
      case MenuChoice::closed:
        return;
    }
  }
}

void pravex_main(RootWindow& root, const fs::path& install_dir, const std::optional<config::Edict>& given,
                 const ShellServices& services, ShellState* state_out) {
  ShellState state;
  if (given) {
    state.edict = *given;
  } else {
    prepare_environment(root, install_dir, state);
  }
  setpopts(state);
  show_root(root);
  run_menu_loop(root, state, services);
  if (state_out) *state_out = std::move(state);
}

}  // namespace pravex::gui
