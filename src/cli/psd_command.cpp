// pravex-cli spectrum [--from S] [--to S] [--segment S] [--channel K]... [--format txt|csv|json]
//                     [--artifacts none|stored|detected|both] FILE...
// The Welch spectrum of each channel of each recording (signal/psd_job.hpp): channels
// numbered from 1, every channel with samples unless --channel names some.  A channel
// shorter than one segment is left out and named on standard error; a recording that
// cannot be read, or keeps no channel, is named with its cause and the exit status is 1.
// Segments touching an artifact span of the channel are left out (artifacts/); what was
// left out is said on standard error, channel by channel.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/artifact_export.hpp"
#include "artifacts/excluded_psd.hpp"
#include "cli/artifact_options.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "signal/psd_job.hpp"
#include "signal/signal_text.hpp"

namespace pravex::cli {

namespace {

struct SpectrumArgs {
  std::vector<std::string> files;
  std::optional<double> from;
  std::optional<double> to;
  double segment = 2.0;
  std::vector<std::size_t> channels;  // from 1
  std::string format = "txt";
  ArtifactArgs artifacts;
};

int run_spectrum(const SpectrumArgs& a) {
  signal::SpectrumRequest q;
  q.from = a.from;
  q.to = a.to;
  q.segment_seconds = a.segment;
  for (const std::size_t k : a.channels) q.channels.push_back(k - 1);
  std::vector<signal::RecordingSpectra> done;
  int status = 0;
  for (const std::string& file : a.files) {
    if (refuse_special_file("spectrum", file)) {
      status = 1;
      continue;
    }
    const auto request = artifact_request("spectrum", a.artifacts, file);
    if (!request) return 2;
    std::vector<std::string> excluded;  // what each channel's spectrum left out, said beside it
    common::Checked<signal::RecordingSpectra> r;
    // Stored spans of a recording without a .review file are none: nothing to leave out or say.
    if (request->choice == artifacts::ArtifactChoice::none ||
        (request->choice == artifacts::ArtifactChoice::stored && !request->review_file)) {
      r = signal::recording_spectra(std::filesystem::path(file), q);
    } else {
      auto read = artifacts::artifacts_of(file, *request);
      if (!read) {
        print_error_line("spectrum: " + read.outcome.message());
        status = 1;
        continue;
      }
      r = artifacts::spectra_without(read->recording, q, read->artifacts.excluded);
      if (r)
        for (const auto& c : r->channels)
          excluded.push_back("spectrum: " + file + ": " + signal::channel_name(read->recording.channels[c.channel]) +
                             ": artifacts (" + a.artifacts.choice + "): " +
                             artifacts::excluded_text(read->artifacts.excluded, c.channel, read->artifacts.seconds) +
                             "; " + std::to_string(c.spectrum.skipped) + " of " +
                             std::to_string(c.spectrum.skipped + c.spectrum.segments) + " segments left out");
    }
    if (!r) {
      print_error_line("spectrum: " + r.outcome.message());
      status = 1;
      continue;
    }
    for (const std::string& note : r->notes) print_error_line("spectrum: " + file + ": " + note);
    for (const std::string& line : excluded) print_error_line(line);
    if (r->channels.empty()) {
      print_error_line("spectrum: " + file + ": no channel is left to give a spectrum");
      status = 1;
      continue;
    }
    done.push_back(std::move(*r));
  }
  if (!done.empty()) {
    if (a.format == "json")
      print_text(signal::spectra_json(done));
    else if (a.format == "csv")
      print_text(signal::spectra_csv(done));
    else
      print_text(signal::spectra_table(done));
  }
  return status;
}

}  // namespace

void add_spectrum_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("spectrum", "Power spectra of a recording's channels (Welch, Hann, half overlap)");
  auto a = std::make_shared<SpectrumArgs>();
  sub->add_option("--from", a->from, "Start of the range, in seconds from the recording's start")
      ->check(CLI::NonNegativeNumber);
  sub->add_option("--to", a->to, "End of the range, in seconds from the recording's start")->check(CLI::PositiveNumber);
  sub->add_option("--segment", a->segment, "Segment length in seconds (default 2)")->check(CLI::PositiveNumber);
  sub->add_option("--channel", a->channels, "A channel to give, numbered from 1 (repeatable; default every one)")
      ->check(CLI::PositiveNumber);
  sub->add_option("--format", a->format, "txt (a table per channel), csv (one row per bin) or json")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  add_artifact_options(sub, a->artifacts, true);
  sub->add_option("FILE", a->files, "Raw recordings (.RAW)")->required();
  sub->callback([&ctx, a] { ctx.exit_code = run_spectrum(*a); });
}

}  // namespace pravex::cli
