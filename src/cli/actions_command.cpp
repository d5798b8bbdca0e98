// pravex-cli actions [--rewards | --options] [--install-dir DIR] [--save DIR] FILE: the
// action listing of a raw recording.  Without --save it goes to standard output as the
// listing text is (LF line ends); with --save it is written as the tool writes it,
// "<stem>_acts.txt" in DIR with CR LF line ends.  --options takes the rewards choice from
// the installation's options file instead of --rewards.
#include <iostream>
#include <memory>
#include <string>

#include "actions/action_listing.hpp"
#include "actions/listing_job.hpp"
#include "cli/commands.hpp"
#include "config/edict.hpp"
#include "config/tool_options.hpp"

namespace pravex::cli {

namespace {

struct ActionsOptions {
  bool rewards = false;
  bool from_options = false;
  std::string install_dir = config::default_install_dir().string();
  std::string save_dir;
  std::string file;
};

int run_actions(const ActionsOptions& o) {
  const int rewards =
      o.from_options
          ? config::option_index(config::load_tool_options(config::default_edict(o.install_dir)), config::kShowRewards)
          : (o.rewards ? 1 : 0);
  const auto result = actions::action_listing(o.file, rewards);
  if (result.status == actions::ListingStatus::unreadable) {
    std::cerr << "actions: the recording cannot be read: " << result.outcome.message() << '\n';
    return 1;
  }
  if (result.status == actions::ListingStatus::no_events) {
    std::cerr << actions::kNoEventsText << " (" << o.file << ")\n";
    return 1;
  }
  const std::string* listing = &result.text;
  if (o.save_dir.empty()) {
    std::cout.write(listing->data(), static_cast<std::streamsize>(listing->size()));
    std::cout.flush();
    return 0;
  }
  const auto saved = actions::save_listing(o.save_dir, o.file, *listing);
  if (!saved.outcome) {
    std::cerr << "actions: cannot write " << saved.path.string() << ": " << saved.outcome.error << '\n';
    return 1;
  }
  std::cout << saved.path.string() << '\n';
  return 0;
}

}  // namespace

void add_actions_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("actions", "Print or save the action listing of a raw recording");
  auto o = std::make_shared<ActionsOptions>();
  auto* rewards = sub->add_flag("--rewards", o->rewards, "List rewards, runs of them folded into summary lines");
  sub->add_flag("--options", o->from_options, "Take the rewards choice from the installation's options file")
      ->excludes(rewards);
  sub->add_option("--install-dir", o->install_dir, "Installation folder of the suite (for --options)")
      ->capture_default_str();
  sub->add_option("--save", o->save_dir, "Write \"<stem>_acts.txt\" into this folder, as the tool does");
  sub->add_option("FILE", o->file, "Raw recording (.RAW)")->required();
  sub->callback([&ctx, o] { ctx.exit_code = run_actions(*o); });
}

}  // namespace pravex::cli
