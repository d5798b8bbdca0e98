// Placeholder until the subcommand lands.
#include <iostream>

#include "cli/commands.hpp"

namespace pravex::cli {

void add_records_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("records", "(not available yet)");
  sub->allow_extras();
  sub->callback([&ctx] {
    std::cerr << "records: not available yet\n";
    ctx.exit_code = 1;
  });
}

}  // namespace pravex::cli
