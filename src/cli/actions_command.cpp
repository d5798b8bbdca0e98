// pravex-cli actions [--rewards] FILE: the action listing of a raw recording on standard
// output, exactly as the listing text is (LF line ends).
#include <iostream>
#include <memory>
#include <string>

#include "actions/action_listing.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"

namespace pravex::cli {

void add_actions_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("actions", "Print the action listing of a raw recording");
  auto rewards = std::make_shared<bool>(false);
  auto file = std::make_shared<std::string>();
  sub->add_flag("--rewards", *rewards, "List rewards, runs of them folded into summary lines");
  sub->add_option("FILE", *file, "Raw recording (.RAW)")->required();
  sub->callback([&ctx, rewards, file] {
    if (refuse_special_file("actions", *file)) {
      ctx.exit_code = 1;
      return;
    }
    const auto listing = actions::report_actions(*file, *rewards ? 1 : 0, true, nullptr, nullptr);
    if (!listing) {
      std::cerr << "File has no events recorded!!! (" << *file << ")\n";
      ctx.exit_code = 1;
      return;
    }
    print_text(*listing);
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
