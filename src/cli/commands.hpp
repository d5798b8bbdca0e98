#pragma once
// The subcommands of pravex-cli.  Each adds itself to the application; its callback
// stores the exit status (0 success, 1 no result with one line on stderr, 2 usage).

#include <CLI/CLI.hpp>

namespace pravex::cli {

struct CommandContext {
  int exit_code = 0;
};

void add_actions_command(CLI::App& app, CommandContext& ctx);
void add_info_command(CLI::App& app, CommandContext& ctx);
void add_records_command(CLI::App& app, CommandContext& ctx);
void add_ini_command(CLI::App& app, CommandContext& ctx);
void add_settings_command(CLI::App& app, CommandContext& ctx);
void add_clients_command(CLI::App& app, CommandContext& ctx);
void add_client_command(CLI::App& app, CommandContext& ctx);
void add_guid_command(CLI::App& app, CommandContext& ctx);
void add_list_command(CLI::App& app, CommandContext& ctx);
void add_dump_command(CLI::App& app, CommandContext& ctx);
void add_demo_command(CLI::App& app, CommandContext& ctx);
void add_export_command(CLI::App& app, CommandContext& ctx);
void add_edf_command(CLI::App& app, CommandContext& ctx);
void add_summary_command(CLI::App& app, CommandContext& ctx);
void add_spectrum_command(CLI::App& app, CommandContext& ctx);
void add_bands_command(CLI::App& app, CommandContext& ctx);
void add_artifacts_command(CLI::App& app, CommandContext& ctx);

}  // namespace pravex::cli
