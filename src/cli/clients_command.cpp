// pravex-cli clients: the client list lines as the selection dialog shows them, from the
// installation's client index (rebuilt by scanning when missing, as the tool does).
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_text.hpp"
#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/startup.hpp"

namespace pravex::cli {

namespace {

struct ClientsOptions {
  bool protocols = false;
  bool sham = false;
  // Empty means not given, since kNotEmpty refuses an empty value on the command line; run_clients
  // then takes the default folder.
  std::string install_dir;
};

int run_clients(const ClientsOptions& opts) {
  const std::filesystem::path install =
      opts.install_dir.empty() ? config::default_install_dir() : std::filesystem::path(opts.install_dir);
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined count as no folder instead of
  // throwing.
  if (!std::filesystem::is_directory(install, ec)) {
    std::cerr << "clients: no installation folder " << install.string() << '\n';
    return 1;
  }
  // DATAPATH and the masking modes come from the suite's settings, as at start-up.
  auto settings = config::ReadSomeEnvSettings(
      install, [](std::string_view, std::string_view, const config::StreamValue&, std::string_view) {});
  // Stops before SetEdict, so no list is made from folders the settings failed to give.
  if (!settings.folders) {
    std::cerr << "clients: " << common::latin1_to_utf8(settings.folders.message()) << '\n';
    return 1;
  }
  // Must precede localedict(), which hands back the environment the list is made in; makeClist
  // itself is passed no folder.
  clients::SetEdict(settings.edict);
  const auto& env = clients::localedict();
  // Matches DATAPATH without regard to case, so a folder on disk spelled "Clients" serves a
  // setting of "CLIENTS". The error below quotes the path as configured.
  const auto folder = common::resolve_nocase(env.DATAPATH);
  if (!folder || !std::filesystem::is_directory(*folder, ec)) {
    std::cerr << "clients: no client folder " << env.DATAPATH.string() << '\n';
    return 1;
  }
  clients::ScanReport report;
  // makeClist fills the report while building the lines, so the loops over it come after. Skipped
  // records and failed writes are reported but leave the exit status at 0.
  print_lines(clients::makeClist(nullptr, opts.protocols, std::nullopt, opts.sham, &report));
  for (const auto& skipped : report.skipped) print_outcome("clients: left out", skipped);
  for (const auto& failure : report.write_failures) print_outcome("clients", failure);
  return 0;
}

}  // namespace

void add_clients_command(CLI::App& app, CommandContext& ctx) {
  // Shared with the callback, which runs during parsing, after this function has returned; ctx is
  // held by reference and must live as long.
  auto opts = std::make_shared<ClientsOptions>();
  auto* sub = app.add_subcommand("clients", "Print the client list lines (index rebuilt when missing)");
  sub->add_flag("--protocols", opts->protocols, "One line per client and protocol class in use");
  sub->add_flag("--sham", opts->sham, "Scan the sham client folders instead of reading the index");
  sub->add_option("--install-dir", opts->install_dir, "Installation folder (default: the suite's)")->check(kNotEmpty);
  sub->callback([&ctx, opts] { ctx.exit_code = run_clients(*opts); });
}

}  // namespace pravex::cli
