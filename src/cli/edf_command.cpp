// pravex-cli edf [--anonymize] [--no-rewards] [--from SECONDS] [--to SECONDS] FILE OUT.edf
// A recording as an EDF+ file for other EEG programs: every channel with samples as a
// signal, every action item as an annotation.  OUT is replaced atomically; on failure
// nothing is left behind and one line names the file, the place and the cause.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "actions/edf_export.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"

namespace pravex::cli {

namespace {

struct EdfArgs {
  bool anonymize = false;
  bool no_rewards = false;
  std::optional<double> from;
  std::optional<double> to;
  std::string file;
  std::string out;
};

int run_edf(const EdfArgs& a) {
  if (refuse_special_file("edf", a.file)) return 1;
  edf::EdfOptions options;
  options.anonymize = a.anonymize;
  options.rewards = !a.no_rewards;
  options.from = a.from;
  options.to = a.to;
  const actions::EdfExport done = actions::export_edf(a.file, a.out, options);
  for (const std::string& note : done.notes) std::cerr << "edf: " << note << '\n';
  if (!done.outcome) {
    print_outcome("edf", done.outcome);
    return 1;
  }
  return 0;
}

}  // namespace

void add_edf_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("edf", "Write a recording as an EDF+ file, its actions as annotations");
  auto a = std::make_shared<EdfArgs>();
  sub->add_flag("--anonymize", a->anonymize, "Patient \"X X X X\"; the client's code and name nowhere in the file");
  sub->add_flag("--no-rewards", a->no_rewards, "Leave the reward items out of the annotations");
  sub->add_option("--from", a->from, "Start of the range, in seconds from the recording's start")
      ->check(CLI::NonNegativeNumber);
  sub->add_option("--to", a->to, "End of the range, in seconds from the recording's start")->check(CLI::PositiveNumber);
  sub->add_option("FILE", a->file, "Raw recording (.RAW)")->required();
  sub->add_option("OUT", a->out, "EDF+ file to write (replaced atomically)")->required();
  sub->callback([&ctx, a] { ctx.exit_code = run_edf(*a); });
}

}  // namespace pravex::cli
