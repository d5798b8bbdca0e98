// pravex-cli demo DIR [--seed N]: makes a complete demo installation under DIR.
#include <iostream>
#include <memory>
#include <string>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "demo/demo.hpp"

namespace pravex::cli {

// Registers the demo subcommand, which has make_demo_installation fill the given folder and then
// reports the counts or the error. CLI11 writes into the two shared values while parsing, after
// this function has returned, so the callback's copies of the pointers keep them alive until then.
void add_demo_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("demo", "Create a demo installation (settings, clients, recordings, an archive)");
  auto dir = std::make_shared<std::string>();
  // The seed starts at 1, so runs without --seed all use the same one.
  auto seed = std::make_shared<unsigned>(1);
  sub->add_option("DIR", *dir, "Installation folder to create or overwrite")->required()->check(kNotEmpty);
  sub->add_option("--seed", *seed, "Seed of the generated sessions (same seed, same files)");
  sub->callback([&ctx, dir, seed] {
    const auto result = demo::make_demo_installation(*dir, *seed);
    if (!result) {
      std::cerr << "demo: " << result.error << '\n';
      ctx.exit_code = 1;
      return;
    }
    std::cout << "Demo installation in " << *dir << ": " << result.clients.size() << " clients, " << result.recordings
              << " recordings\n";
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
