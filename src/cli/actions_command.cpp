// pravex-cli actions [--rewards | --options] [--install-dir DIR] [--save DIR]
//                    [--format txt|csv|json] FILE: the action listing of a raw recording.
// Without --save it goes to standard output as the listing text is (LF line ends); with
// --save it is written as the tool writes it, "<stem>_acts.txt" in DIR with CR LF line
// ends.  --options takes the rewards choice from the installation's options file instead
// of --rewards.  --format csv or json prints one row per action item for analysis
// (UTF-8) instead of the text.
#include <iostream>
#include <memory>
#include <string>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "cli/warnings.hpp"
#include "config/edict.hpp"
#include "config/tool_options.hpp"
#include "export/listing_job.hpp"

namespace pravex::cli {

namespace {

struct ActionsOptions {
  bool rewards = false;
  bool from_options = false;
  std::string install_dir = config::default_install_dir().string();
  std::string save_dir;
  std::string format = "txt";
  std::string file;
};

// 0 when listed; otherwise 1 after one line naming the cause.
int report_no_listing(const actions::ActionListing& result, const std::string& file) {
  print_warnings("actions", result.warnings);
  if (result.status == actions::ListingStatus::unreadable) {
    print_outcome("actions: the recording cannot be read", result.outcome);
    return 1;
  }
  if (result.status == actions::ListingStatus::no_events) {
    std::cerr << actions::kNoEventsText << " (" << file << ")\n";
    return 1;
  }
  return 0;
}

int run_actions(const ActionsOptions& o) {
  if (refuse_special_file("actions", o.file)) return 1;
  if (o.format != "txt" && !o.save_dir.empty()) {
    std::cerr << "actions: --save writes the listing text; leave out --format " << o.format << '\n';
    return 2;
  }
  int rewards = o.rewards ? 1 : 0;
  if (o.from_options) {
    // Defaults stand in only for an options file the installation has not written yet.
    if (refuse_non_installation("actions", o.install_dir)) return 1;
    common::Outcome unread;
    const auto popts = config::load_tool_options(config::default_edict(o.install_dir), &unread);
    if (!unread) {
      print_outcome("actions: cannot read the options", unread);
      return 1;
    }
    rewards = config::option_index(popts, config::kShowRewards);
  }
  if (o.format != "txt") {
    TextOut out;
    const auto done = actions::write_action_rows(
        o.file, rewards, o.format == "csv" ? actions::RowFormat::csv : actions::RowFormat::json, out.stream());
    return report_no_listing(done, o.file);
  }
  auto result = actions::action_listing(o.file, rewards);
  if (const int failed = report_no_listing(result, o.file)) return failed;
  const std::string text = std::move(result.text);
  if (o.save_dir.empty()) {
    print_text(text);
    return 0;
  }
  const auto saved = exports::save_listing(o.save_dir, o.file, text);
  if (!saved.outcome) {
    std::cerr << "actions: cannot write " << saved.path.string() << ": " << saved.outcome.sentence << '\n';
    return 1;
  }
  std::cout << saved.path.string() << '\n';
  return 0;
}

}  // namespace

void add_actions_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("actions", "Print or save the action listing of a raw recording");
  auto o = std::make_shared<ActionsOptions>();
  auto* rewards = sub->add_flag("--rewards", o->rewards,
                                "List rewards (txt: runs folded into summary lines; csv, json: one row per reward)");
  sub->add_flag("--options", o->from_options, "Take the rewards choice from the installation's options file")
      ->excludes(rewards);
  sub->add_option("--install-dir", o->install_dir, "Installation folder of the suite (for --options)")
      ->check(kNotEmpty)
      ->capture_default_str();
  sub->add_option("--save", o->save_dir,
                  "Write \"<stem>_acts.txt\" into this folder (made when missing), as the tool does")
      ->check(kNotEmpty);
  sub->add_option("--format", o->format, "txt (the listing), csv (RFC 4180) or json (an array of objects)")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  sub->add_option("FILE", o->file, "Raw recording (.RAW)")->required()->check(kNotEmpty);
  sub->callback([&ctx, o] { ctx.exit_code = run_actions(*o); });
}

}  // namespace pravex::cli
