// pravex-cli edf [--anonymize] [--no-rewards] [--from SECONDS] [--to SECONDS]
//                [--artifacts none|stored|detected|both]
//                [--highpass HZ] [--lowpass HZ] [--notch 50|60] FILE OUT.edf
// A recording as an EDF+ file for other EEG programs: every channel with samples as a
// signal, every action item as an annotation, every artifact span of the choice as a
// "BAD_artifact" annotation with its duration (programs that skip BAD_ spans, as MNE
// does, leave the same time out of their figures).  With filters the signals are the
// filtered ones (zero phase), their range set from the filtered values
// (signal/edf_filters.hpp).  OUT is replaced atomically; on failure nothing is left
// behind and one line names the file, the place and the cause.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "artifacts/artifact_export.hpp"
#include "cli/arguments.hpp"
#include "cli/artifact_options.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "cli/warnings.hpp"
#include "export/edf_export.hpp"
#include "signal/edf_filters.hpp"

namespace pravex::cli {

namespace {

struct EdfArgs {
  bool anonymize = false;
  bool no_rewards = false;
  std::optional<double> from;
  std::optional<double> to;
  signal::FilterCutoffs filters;
  std::string file;
  std::string out;
  ArtifactArgs artifacts;
};

int run_edf(const EdfArgs& a) {
  if (refuse_special_file("edf", a.file)) return 1;
  exports::EdfOptions options;
  options.anonymize = a.anonymize;
  options.rewards = !a.no_rewards;
  options.from = a.from;
  options.to = a.to;
  if (!a.filters.empty())
    options.prepare_signals = [filters = a.filters](edf::EdfContent& c) {
      return signal::filter_edf_signals(c, filters);
    };
  const auto request = artifact_request("edf", a.artifacts, a.file);
  if (!request) return 2;
  const auto spans = artifacts::export_spans(a.file, *request);
  if (!spans) {
    std::cerr << "edf: " << spans.outcome.message() << '\n';
    return 1;
  }
  options.spans = spans->spans;
  // Said whenever a span goes into the file or the user chose other spans than the stored ones.
  if (!options.spans.empty() || request->choice != artifacts::ArtifactChoice::stored)
    std::cerr << "edf: artifacts (" << a.artifacts.choice << "): " << options.spans.size() << " BAD_artifact "
              << (options.spans.size() == 1 ? "span" : "spans") << ", " << spans->statement << '\n';
  const exports::EdfExport done = exports::export_edf(a.file, a.out, options);
  print_warnings("edf", done.warnings);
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
  sub->add_option("--highpass", a->filters.highpass,
                  "High-pass the signals at this frequency (Hz; Butterworth, order 4)");
  sub->add_option("--lowpass", a->filters.lowpass, "Low-pass the signals at this frequency (Hz; Butterworth, order 4)");
  sub->add_option("--notch", a->filters.notch, "Notch out the mains frequency (50 or 60 Hz)")
      ->check(CLI::IsMember({50.0, 60.0}));
  add_artifact_options(sub, a->artifacts, true);
  sub->add_option("FILE", a->file, "Raw recording (.RAW)")->required()->check(kNotEmpty);
  sub->add_option("OUT", a->out,
                  "EDF+ file to write (replaced atomically; never the recording, another recording or a link)")
      ->required()
      ->check(kNotEmpty);
  sub->callback([&ctx, a] { ctx.exit_code = run_edf(*a); });
}

}  // namespace pravex::cli
