// Placeholder until the subcommand lands.
#include <iostream>

#include "cli/commands.hpp"

namespace pravex::cli {

void add_demo_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("demo", "(not available yet)");
  sub->allow_extras();
  sub->callback([&ctx] {
    std::cerr << "demo: not available yet\n";
    ctx.exit_code = 1;
  });
}

}  // namespace pravex::cli
