// pravex-cli actions [--rewards] [--format txt|csv|json] FILE: the action listing of a raw
// recording on standard output.  txt (the default) is the listing text exactly (LF line
// ends); csv and json give one row per action item for analysis (UTF-8).
#include <iostream>
#include <memory>
#include <string>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "cli/commands.hpp"

namespace pravex::cli {

namespace {
struct ActionsArgs {
  bool rewards = false;
  std::string format = "txt";
  std::string file;
};
}  // namespace

void add_actions_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("actions", "Print the action listing of a raw recording");
  auto args = std::make_shared<ActionsArgs>();
  sub->add_flag("--rewards", args->rewards,
                "List rewards (txt: runs folded into summary lines; csv, json: one row per reward)");
  sub->add_option("--format", args->format, "txt (the listing), csv (RFC 4180) or json (an array of objects)")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  sub->add_option("FILE", args->file, "Raw recording (.RAW)")->required();
  sub->callback([&ctx, args] {
    const int rewards = args->rewards ? 1 : 0;
    std::optional<std::string> out;
    if (args->format == "txt") {
      out = actions::report_actions(args->file, rewards, true, nullptr, nullptr);
    } else if (const auto rows = actions::action_rows(args->file, rewards)) {
      out = args->format == "csv" ? actions::rows_csv(*rows) : actions::rows_json(*rows);
    }
    if (!out) {
      std::cerr << "File has no events recorded!!! (" << args->file << ")\n";
      ctx.exit_code = 1;
      return;
    }
    std::cout.write(out->data(), static_cast<std::streamsize>(out->size()));
    std::cout.flush();
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
