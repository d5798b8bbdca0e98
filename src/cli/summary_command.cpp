// pravex-cli summary [--format txt|csv|json] [--trend] [--stream-channel S=K]... FILE...
// pravex-cli summary [--install-dir DIR] --client CODE [...]
// pravex-cli summary [--install-dir DIR] --all [...]
// The figures of recorded sessions: length, feedback periods and time, rewards (per
// minute of the recording and per minute of feedback), marks and each stream's
// thresholds, and what the EEG did: each stream's band amplitude against its thresholds,
// each channel's classic band amplitudes and theta/beta ratio over the feedback time,
// resting baselines.  With --client, every recording of that client in the order of its
// start; with --all, every client of the installation (a client column first).  --trend
// adds each figure's trend across the sessions.  Recordings are read one per worker on
// every processor the process may use (--jobs).  A recording that cannot be read is named
// on standard error with its cause, the others are still given, and the exit status is 1.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/session_summaries.hpp"
#include "cli/arguments.hpp"
#include "cli/artifact_options.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/progress_counter.hpp"
#include "cli/stream_channels.hpp"
#include "cli/terminal_text.hpp"
#include "cli/warnings.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/edict.hpp"
#include "config/installation.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "rawfile/client_recordings.hpp"

namespace pravex::cli {

namespace {

namespace fs = std::filesystem;

struct SummaryOptions {
  std::vector<std::string> files;
  std::string install_dir = config::default_install_dir().string();
  std::string client;
  bool all = false;
  bool trend = false;
  std::vector<std::string> stream_channels;
  unsigned jobs = 0;
  ArtifactArgs artifacts;
  std::string format = "txt";
};

std::string formatted(const std::vector<analysis::SessionSummary>& sessions, const SummaryOptions& o) {
  if (o.trend) {
    const auto trends = analysis::trends_of(sessions);
    if (o.format == "json") return analysis::trends_json(sessions, trends);
    if (o.format == "csv") return analysis::trends_csv(trends);
    return analysis::summary_table(sessions) + "\n" + analysis::trends_table(trends);
  }
  if (o.format == "json") return analysis::summary_json(sessions);
  if (o.format == "csv") return analysis::summary_csv(sessions);
  return analysis::summary_table(sessions);
}

// The recordings folder of the installation, or nothing after saying why not.
std::optional<fs::path> recordings_folder(const SummaryOptions& o) {
  const fs::path install = o.install_dir;
  if (config::check_installation(install) != config::InstallationState::usable) {
    std::cerr << "summary: " << escape_controls(install.string(), false)
              << " is no installation of the suite (see --install-dir)\n";
    return std::nullopt;
  }
  const auto env = config::ReadSomeEnvSettings(install, config::default_saywhy());
  if (!env.folders) {
    std::cerr << "summary: " << common::latin1_to_utf8(env.folders.message()) << '\n';
    return std::nullopt;
  }
  return env.edict.RAWPATH;
}

int run_summary(const SummaryOptions& o) {
  const int given = (o.client.empty() ? 0 : 1) + (o.files.empty() ? 0 : 1) + (o.all ? 1 : 0);
  if (given != 1) {
    std::cerr << "summary: give recordings, --client CODE or --all\n";
    return 2;
  }
  analysis::SummaryRequest request;
  request.workers = o.jobs;
  // The limits are the same for every recording: checked once, before any work.
  if (!artifact_request("summary", o.artifacts, {})) return 2;
  ArtifactArgs artifacts = o.artifacts;
  if (o.files.empty()) artifacts.install_dir = o.install_dir;  // the .review files of that installation
  request.artifacts = [artifacts](const fs::path& recording) {
    auto r = *artifact_request("summary", artifacts, recording);
    r.threads = 1;  // the recordings are spread over the processors already
    return r;
  };
  if (const std::string why = parse_stream_channels(o.stream_channels, request.stream_channel); !why.empty()) {
    std::cerr << "summary: " << why << '\n';
    return 2;
  }
  bool refused = false;  // a special file or an unreadable client, already named on standard error
  if (!o.files.empty()) {
    for (const std::string& file : o.files) {
      if (refuse_special_file("summary", file)) {
        refused = true;
        continue;
      }
      request.jobs.push_back({file, {}});
    }
  } else {
    const auto recordings = recordings_folder(o);
    if (!recordings) return 1;
    std::vector<std::pair<std::string, fs::path>> clients;
    if (!o.client.empty()) {
      auto folder = rawfile::client_folder(*recordings, o.client);
      if (!folder) {
        print_outcome("summary", folder.outcome);
        return 1;
      }
      clients.emplace_back(std::string(), *folder);
    } else {
      if (const auto check = rawfile::check_recordings_folder(*recordings); !check) {
        print_outcome("summary", check);
        return 1;
      }
      for (const fs::path& c : common::list_matching(*recordings, "*", common::EntryKind::folders))
        if (rawfile::is_listed_folder(c)) clients.emplace_back(c.filename().string(), c);
    }
    for (const auto& [code, folder] : clients) {
      std::error_code ec;
      if (!fs::is_directory(folder, ec)) {
        std::cerr << "summary: client " << escape_controls(code, false) << ": " << folder.string()
                  << " cannot be read\n";
        refused = true;
        continue;
      }
      for (const fs::path& raw : rawfile::client_recordings(folder)) request.jobs.push_back({raw, code});
    }
    if (request.jobs.empty() && !o.client.empty()) {
      std::cerr << "summary: client " << escape_controls(o.client, false) << " has no recordings\n";
      return 1;
    }
  }
  ProgressCounter counter;
  const analysis::Summaries all =
      analysis::summarize(request, [&counter](std::size_t done, std::size_t total) { counter.show(done, total); });
  counter.finish();
  for (const common::Outcome& why : all.left_out) print_outcome("summary", why);
  for (const analysis::SessionSummary& s : all.sessions) print_warnings("summary", s.warnings);
  for (const analysis::SessionSummary& s : all.sessions)
    if (!s.brain) std::cerr << "summary: no EEG figures: " << escape_controls(s.brain_error, false) << '\n';
  if (!all.sessions.empty()) print_text(formatted(all.sessions, o));
  return all.left_out.empty() && !refused ? 0 : 1;
}

}  // namespace

void add_summary_command(CLI::App& app, CommandContext& ctx) {
  auto* sub =
      app.add_subcommand("summary", "Figures of recorded sessions: feedback, rewards, thresholds, band amplitudes");
  auto o = std::make_shared<SummaryOptions>();
  sub->add_option("--format", o->format, "txt (an aligned table), csv (RFC 4180) or json (an array of objects)")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  sub->add_option("--install-dir", o->install_dir, "Installation folder of the suite (for --client and --all)")
      ->capture_default_str();
  sub->add_option("--client", o->client, "Every recording of this client (its code), by start time")->check(kNotEmpty);
  sub->add_flag("--all", o->all, "Every recording of every client of the installation");
  sub->add_flag("--trend", o->trend,
                "Each figure's trend across the sessions: slope per session and per week, 95 % interval");
  sub->add_option("--stream-channel", o->stream_channels, "Stream S's band amplitude from channel K (S=K, K from 1)");
  sub->add_option("--jobs", o->jobs, "Recordings read at once (default: the processors this process may run on)")
      ->check(CLI::Range(1u, 4096u));
  add_artifact_options(sub, o->artifacts, false);
  sub->add_option("FILE", o->files, "Raw recordings (.RAW)");
  sub->callback([&ctx, o] { ctx.exit_code = run_summary(*o); });
}

}  // namespace pravex::cli
