// pravex-cli export --install-dir DIR [--client CODE] [--format txt|csv|json|edf] [--rewards | --no-rewards]
//                   [--jobs N] [--artifacts none|stored|detected|both] --out DIR
// The action listing of every recording of every client (or of one) of an installation,
// one file per recording under <out>/<client>/<class>/ (edf: the whole recording as EDF+,
// its actions as annotations), exported on every core.  A counter on standard error
// while it runs (when that is a terminal), then a summary line and one line per
// recording left out.  Exit status 1 when anything was left out.
// Rewards: a listing shows them with --rewards (the listing's own default leaves them out);
// an EDF+ file holds them as annotations unless --no-rewards, as `edf` does.
// Artifacts: an EDF+ file holds the spans of the choice as "BAD_artifact" annotations with
// their durations, as `edf` does, and the summary says how much they cover; a CSV or JSON
// listing has the recording's artifact rows beside it in <name>_artifacts.<csv|json>.

#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "artifacts/artifact_export.hpp"
#include "artifacts/review_file.hpp"
#include "cli/arguments.hpp"
#include "cli/artifact_options.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/progress_counter.hpp"
#include "cli/terminal_text.hpp"
#include "common/text.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "export/batch_export.hpp"

namespace pravex::cli {

namespace {

struct ExportArgs {
  std::string install_dir;
  std::string client;
  std::string format = "txt";
  bool rewards = false;
  bool no_rewards = false;
  unsigned jobs = 0;
  std::string out;
  ArtifactArgs artifacts;
};

// What the EDF+ files' artifact spans cover, over every recording.
struct ArtifactTotals {
  std::mutex lock;
  std::size_t spans = 0;
  double excluded = 0;
  double seconds = 0;
};

}  // namespace

void add_export_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("export", "Write the action listing of every recording of an installation");
  auto args = std::make_shared<ExportArgs>();
  sub->add_option("--install-dir", args->install_dir, "The suite's installation folder")->required()->check(kNotEmpty);
  sub->add_option("--client", args->client, "Only this client (its code)")->check(kNotEmpty);
  sub->add_option("--format", args->format,
                  "txt (the listing), csv, json or edf (EDF+ with the actions as annotations)")
      ->check(CLI::IsMember({"txt", "csv", "json", "edf"}));
  auto* rewards = sub->add_flag("--rewards", args->rewards, "List rewards (listings; EDF+ files hold them anyway)");
  sub->add_flag("--no-rewards", args->no_rewards, "Leave the reward items out (of EDF+ annotations too)")
      ->excludes(rewards);
  sub->add_option("--jobs", args->jobs, "Recordings exported at once (default: the processors this process may run on)")
      ->check(CLI::Range(1u, 4096u));
  sub->add_option("--out", args->out, "Folder to write into (made when missing)")->required()->check(kNotEmpty);
  add_artifact_options(sub, args->artifacts, false);
  sub->callback([&ctx, args] {
    const std::filesystem::path install = args->install_dir;
    if (refuse_non_installation("export", args->install_dir)) {
      ctx.exit_code = 1;
      return;
    }
    const auto env = config::ReadSomeEnvSettings(install, config::default_saywhy());
    if (!env.folders) {
      print_error_line("export: " + common::latin1_to_utf8(env.folders.message()));
      ctx.exit_code = 1;
      return;
    }
    exports::ExportRequest request;
    request.recordings = env.edict.RAWPATH;
    if (!args->client.empty()) request.client = args->client;
    request.format = *exports::export_format(args->format);
    const bool with_rewards = request.format == exports::ExportFormat::edf ? !args->no_rewards : args->rewards;
    request.rewards = with_rewards ? 1 : 0;
    request.workers = args->jobs;
    request.out = args->out;
    const auto spans_request = artifact_request("export", args->artifacts, {});
    if (!spans_request) {
      ctx.exit_code = 2;
      return;
    }
    auto totals = std::make_shared<ArtifactTotals>();
    const bool with_artifacts =
        request.format == exports::ExportFormat::edf && spans_request->choice != artifacts::ArtifactChoice::none;
    if (with_artifacts) {
      request.spans = [base = *spans_request, results = env.edict.RESULTSPATH,
                       totals](const std::filesystem::path& recording) {
        artifacts::ArtifactRequest one = base;
        one.review_file = artifacts::review_path(results, recording);
        one.threads = 1;  // the recordings already share the processors
        auto spans = artifacts::export_spans(recording, one);
        if (!spans) return common::Checked<std::vector<exports::EdfSpan>>{std::nullopt, spans.outcome};
        {
          const std::lock_guard hold(totals->lock);
          totals->spans += spans->spans.size();
          totals->excluded += spans->excluded_seconds;
          totals->seconds += spans->seconds;
        }
        return common::Checked<std::vector<exports::EdfSpan>>{std::move(spans->spans), {}};
      };
    }

    const bool listing_rows = request.format != exports::ExportFormat::txt &&
                              request.format != exports::ExportFormat::edf &&
                              spans_request->choice != artifacts::ArtifactChoice::none;
    if (listing_rows) {
      const auto format = request.format == exports::ExportFormat::json ? artifacts::ListingFormat::json
                                                                        : artifacts::ListingFormat::csv;
      request.rows = [base = *spans_request, results = env.edict.RESULTSPATH, format,
                      choice = args->artifacts.choice](const std::filesystem::path& recording) {
        artifacts::ArtifactRequest one = base;
        one.review_file = artifacts::review_path(results, recording);
        one.threads = 1;
        // Without a .review file the stored spans are none: no file of artifact rows.
        std::error_code ec;
        if (one.choice == artifacts::ArtifactChoice::stored && !std::filesystem::exists(*one.review_file, ec))
          return common::Checked<std::string>{std::string(), {}};
        auto read = artifacts::artifacts_of(recording, one);
        if (!read) return common::Checked<std::string>{std::nullopt, read.outcome};
        return common::Checked<std::string>{artifacts::artifact_listing(*read, format, choice), {}};
      };
    }

    ProgressCounter counter;
    const auto summary = exports::export_recordings(
        request, [&counter](std::size_t done, std::size_t total, const std::filesystem::path& file) {
          counter.show(done, total,
                       file.empty() ? std::string()
                                    : file.parent_path().parent_path().filename().string() + "/" +
                                          file.parent_path().filename().string() + "/" + file.filename().string());
        });
    counter.finish();
    if (!summary.failure) {
      print_outcome("export", summary.failure);
      ctx.exit_code = 1;
      return;
    }
    print_lines({"export: " + std::to_string(summary.written) + " written, " + std::to_string(summary.left_out.size()) +
                 " left out, " + std::to_string(summary.clients) + (summary.clients == 1 ? " client" : " clients") +
                 ", into " + request.out.string()});
    if (with_artifacts && (totals->spans > 0 || spans_request->choice != artifacts::ArtifactChoice::stored)) {
      const double share = totals->seconds > 0 ? 100.0 * totals->excluded / totals->seconds : 0.0;
      print_lines({common::format_c(
          "export: artifacts (%s): %zu BAD_artifact spans, excluded %.2f s of the %.2f s of recordings read for them "
          "(%.1f %%)",
          args->artifacts.choice.c_str(), totals->spans, totals->excluded, totals->seconds, share)});
    }
    for (const auto& note : summary.notes) print_error_line("  " + note);
    for (const auto& l : summary.left_out) print_error_line("  left out: " + exports::left_out_text(l));
    ctx.exit_code = summary.left_out.empty() ? 0 : 1;
  });
}

}  // namespace pravex::cli
