// pravex-cli bands [--stream-channel S=K]... [--format txt|csv|json] FILE...
// Each feedback stream's band amplitude over the session (signal/bands.hpp): 2 s windows
// stepping 1 s, the band and threshold in force at each, the share of feedback windows
// above the threshold.  Streams are numbered as logged, channels from 1.  A stream left
// out is named on standard error with its cause; a recording that cannot be read is named
// and the exit status is 1.
#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/stream_channels.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "signal/bands.hpp"
#include "signal/signal_text.hpp"

namespace pravex::cli {

namespace {

struct BandsArgs {
  std::vector<std::string> files;
  std::vector<std::string> stream_channels;  // "S=K"
  std::string format = "txt";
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
    auto r = signal::band_amplitudes(std::filesystem::path(file), o);
    if (!r) {
      print_error_line("bands: " + r.outcome.message());
      status = 1;
      continue;
    }
    for (const std::string& note : r->notes) print_error_line("bands: " + file + ": " + note);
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
  sub->add_option("FILE", a->files, "Raw recordings (.RAW)")->required();
  sub->callback([&ctx, a] { ctx.exit_code = run_bands(*a); });
}

}  // namespace pravex::cli
