// Placeholder until the subcommand lands.
#include <iostream>

#include "cli/commands.hpp"

namespace pravex::cli {

void add_list_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("list", "(not available yet)");
  sub->allow_extras();
  sub->callback([&ctx] {
    std::cerr << "list: not available yet\n";
    ctx.exit_code = 1;
  });
}

}  // namespace pravex::cli
