#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/commands.hpp"

int main(int argc, char** argv) {
  using namespace pravex::cli;
  CLI::App app{"Pravex: read the suite's raw recordings, settings and client data"};
  app.set_version_flag("--version", "pravex-cli " PRAVEX_VERSION, "print the version and exit");
  app.require_subcommand(1);
  CommandContext ctx;
  add_actions_command(app, ctx);
  add_info_command(app, ctx);
  add_records_command(app, ctx);
  add_ini_command(app, ctx);
  add_settings_command(app, ctx);
  add_clients_command(app, ctx);
  add_client_command(app, ctx);
  add_guid_command(app, ctx);
  add_list_command(app, ctx);
  add_dump_command(app, ctx);
  add_demo_command(app, ctx);
  add_export_command(app, ctx);
  add_edf_command(app, ctx);
  add_summary_command(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // A full disk or a closed pipe must not pass for a complete result.
  errno = 0;
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int err = errno;
    std::cerr << "pravex-cli: cannot write the output" << (err ? std::string(": ") + std::strerror(err) : "") << '\n';
    return 1;
  }
  return ctx.exit_code;
}
