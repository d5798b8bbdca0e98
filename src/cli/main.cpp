#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "common/platform.hpp"
#include "common/unexpected.hpp"

namespace {

// What the subcommand that failed was reading, for the one line of an unexpected
// failure: its file or folder argument, else its installation folder.
std::string subject_of(const CLI::App& app) {
  const CLI::App* sub = &app;
  while (!sub->get_subcommands().empty()) sub = sub->get_subcommands().front();
  std::string installation;
  for (const CLI::Option* opt : sub->get_options()) {
    const std::string name = opt->get_name();
    if (opt->count() > 0 && (name == "FILE" || name == "CLIENT_FOLDER" || name == "--folder"))
      return opt->results().front();
    if (name == "--install-dir") installation = opt->count() > 0 ? opt->results().front() : opt->get_default_str();
  }
  return installation;
}

}  // namespace

int main(int argc, char** argv) {
  pravex::common::platform::reuse_freed_memory();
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
  add_spectrum_command(app, ctx);
  add_bands_command(app, ctx);
  add_artifacts_command(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  } catch (...) {
    // Memory that ran out, or anything else no reader caught: one line and status 1.
    std::string subject;
    try {
      subject = subject_of(app);
    } catch (...) {
    }
    std::cout.flush();
    std::cerr << "pravex-cli: " << pravex::common::unexpected_failure_text(std::current_exception(), subject)
              << std::endl;
    return 1;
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
