// pravex-cli bands [--stream-channel S=K]... [--format txt|csv|json] [--artifacts CHOICE] FILE...
// Each feedback stream's band amplitude over the session (signal/bands.hpp): 2 s windows
// stepping 1 s, the band and threshold in force at each, the share of feedback windows
// above the threshold.  Streams are numbered as logged, channels from 1.  A stream left
// out is named on standard error with its cause; a recording that cannot be read is named
// and the exit status is 1.  Windows touching an artifact span of the stream's channel are
// not judged (artifacts/); what was left out is said on standard error, stream by stream.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "artifacts/artifact_export.hpp"
#include "artifacts/excluded_figures.hpp"
#include "cli/artifact_options.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/stream_channels.hpp"
#include "cli/terminal_text.hpp"
#include "signal/bands.hpp"
#include "signal/signal_text.hpp"

namespace pravex::cli {

namespace {

struct BandsArgs {
  std::vector<std::string> files;
  std::vector<std::string> stream_channels;  // "S=K"
  std::string format = "txt";
  ArtifactArgs artifacts;
};

int run_bands(const BandsArgs& a) {
  signal::BandsOptions o;
  if (const std::string why = parse_stream_channels(a.stream_channels, o.stream_channel); !why.empty()) {
    std::cerr << "bands: " << why << '\n';
    return 2;
  }
  std::vector<signal::RecordingBands> done;
  int status = 0;
  for (const std::string& file : a.files) {
    if (refuse_special_file("bands", file)) {
      status = 1;
      continue;
    }
    const auto request = artifact_request("bands", a.artifacts, file);
    if (!request) return 2;
    std::vector<std::string> excluded;  // what each stream's figures left out, said beside them
    common::Checked<signal::RecordingBands> r;
    // Stored spans of a recording without a .review file are none: nothing to leave out or say.
    if (request->choice == artifacts::ArtifactChoice::none ||
        (request->choice == artifacts::ArtifactChoice::stored && !request->review_file)) {
      r = signal::band_amplitudes(std::filesystem::path(file), o);
    } else {
      auto read = artifacts::artifacts_of(file, *request);
      if (!read) {
        print_error_line("bands: " + read.outcome.message());
        status = 1;
        continue;
      }
      r = artifacts::bands_without(read->recording, read->session, read->artifacts.excluded, o);
      if (r)
        for (const auto& b : r->streams) {
          const auto left = static_cast<std::size_t>(std::count(b.excluded.begin(), b.excluded.end(), true));
          excluded.push_back(
              "bands: " + file + ": stream " + std::to_string(b.stream) + " (" +
              signal::channel_name(read->recording.channels[b.channel]) + "): artifacts (" + a.artifacts.choice +
              "): " + artifacts::excluded_text(read->artifacts.excluded, b.channel, read->artifacts.seconds) + "; " +
              std::to_string(left) + " of " + std::to_string(b.excluded.size()) + " windows not judged");
        }
    }
    if (!r) {
      print_error_line("bands: " + r.outcome.message());
      status = 1;
      continue;
    }
    for (const std::string& note : r->notes) print_error_line("bands: " + file + ": " + note);
    for (const std::string& line : excluded) print_error_line(line);
    done.push_back(std::move(*r));
  }
  if (!done.empty()) {
    if (a.format == "json")
      print_text(signal::bands_json(done));
    else if (a.format == "csv")
      print_text(signal::bands_csv(done));
    else
      print_text(signal::bands_table(done));
  }
  return status;
}

}  // namespace

void add_bands_command(CLI::App& app, CommandContext& ctx) {
  auto* sub =
      app.add_subcommand("bands", "Band amplitude of each feedback stream over the session, against its threshold");
  auto a = std::make_shared<BandsArgs>();
  sub->add_option("--stream-channel", a->stream_channels,
                  "S=K: stream S (as logged) on channel K (from 1) instead of its own (repeatable)");
  sub->add_option("--format", a->format, "txt (figures per stream), csv (one row per window) or json")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  add_artifact_options(sub, a->artifacts, true);
  sub->add_option("FILE", a->files, "Raw recordings (.RAW)")->required();
  sub->callback([&ctx, a] { ctx.exit_code = run_bands(*a); });
}

}  // namespace pravex::cli
