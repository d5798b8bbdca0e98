// pravex-cli artifacts [--detect] [--save] [--format txt|csv|json] [--artifacts CHOICE] FILE
// The artifact spans of a recording: those stored in its .review file, the suggestions of
// its logged marks and, with --detect, those detection finds now, each with its channel,
// cause, source and whether figures leave it out.  --save stores the detected spans in the
// .review file as suggestions, for a clinician to accept or reject.
#include <iostream>
#include <memory>
#include <string>

#include "artifacts/artifact_export.hpp"
#include "artifacts/review_file.hpp"
#include "cli/artifact_options.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"

namespace pravex::cli {

namespace {

struct ArtifactsCommandArgs {
  ArtifactArgs artifacts;
  bool detect = false;
  bool save = false;
  std::string format = "txt";
  std::string file;
};

int run_artifacts(const ArtifactsCommandArgs& a) {
  if (refuse_special_file("artifacts", a.file)) return 1;
  auto request = artifact_request("artifacts", a.artifacts, a.file);
  if (!request) return 2;
  request->detect = a.detect || a.save;
  const auto place = artifacts::review_file_of(a.file, a.artifacts.install_dir);
  if (place) request->review_file = place->file;  // listed whatever the choice
  if (a.save && !place) {
    {
      std::cerr << "artifacts: " << a.file
                << " lies in no installation's recordings folder (see --install-dir): nothing can be stored\n";
      return 1;
    }
  }
  auto read = artifacts::artifacts_of(a.file, *request);
  if (!read) {
    std::cerr << "artifacts: " << escape_controls(read.outcome.message(), false) << '\n';
    return 1;
  }
  if (a.save) {
    artifacts::ReviewChange change;
    change.add = read->artifacts.detected;
    change.limits = request->limits;
    auto stored = artifacts::change_review(place->file, change, place->lock_folder);
    if (!stored) {
      std::cerr << "artifacts: " << escape_controls(stored.outcome.message(), false) << '\n';
      return 1;
    }
    read->artifacts.stored = std::move(stored->spans);
    std::cerr << "artifacts: " << change.add.size() << " detected spans stored as suggestions in "
              << place->file.string() << '\n';
  }
  const auto format = a.format == "json"  ? artifacts::ListingFormat::json
                      : a.format == "csv" ? artifacts::ListingFormat::csv
                                          : artifacts::ListingFormat::txt;
  print_text(artifacts::artifact_listing(*read, format, a.artifacts.choice));
  return 0;
}

}  // namespace

void add_artifacts_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("artifacts", "List a recording's artifact spans: stored, suggested and detected");
  auto a = std::make_shared<ArtifactsCommandArgs>();
  sub->add_flag("--detect", a->detect, "Run the detection and list what it finds");
  sub->add_flag("--save", a->save, "Store the detected spans in the recording's .review file as suggestions");
  sub->add_option("--format", a->format, "txt (an aligned table), csv (RFC 4180) or json")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  add_artifact_options(sub, a->artifacts, true);
  sub->add_option("FILE", a->file, "Raw recording (.RAW)")->required();
  sub->callback([&ctx, a] { ctx.exit_code = run_artifacts(*a); });
}

}  // namespace pravex::cli
