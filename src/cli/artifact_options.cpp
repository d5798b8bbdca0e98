/*
 * Registers the artifact options on a subcommand, writing into the caller's ArtifactArgs, and
 * after parsing turns those values into the request for one recording. CLI11 keeps references to
 * the fields, so the ArtifactArgs must outlive the parse, and defaults must be set before
 * registration for the help to show them.
 */
#include "cli/artifact_options.hpp"

#include <iostream>

#include "artifacts/review_file.hpp"

namespace pravex::cli {

void add_artifact_options(CLI::App* sub, ArtifactArgs& args, bool with_install_dir) {
  sub->add_option("--artifacts", args.choice,
                  "Spans left out of the figures: none, stored (the clinician's and accepted ones of the "
                  ".review file), detected (found now) or both")
      ->check(CLI::IsMember({"none", "stored", "detected", "both"}))
      ->capture_default_str();
  sub->add_option("--amplitude", args.limits.amplitude_uv,
                  "Detection: a window whose values stray further from its median (uV) is an artifact")
      ->capture_default_str();
  sub->add_option("--flat", args.limits.flat_uv, "Detection: a window whose peak-to-peak stays under this (uV) is flat")
      ->capture_default_str();
  sub->add_option("--muscle", args.limits.muscle_uv,
                  "Detection: a window whose 20-45 Hz band amplitude passes this (uV RMS) is muscle")
      ->capture_default_str();
  // CLI11 throws when an option name is registered twice on one subcommand.
  if (with_install_dir)
    sub->add_option("--install-dir", args.install_dir,
                    "Installation whose results hold the .review files (default: the one holding FILE)");
}

std::optional<artifacts::ArtifactRequest> artifact_request(std::string_view command, const ArtifactArgs& args,
                                                           const std::filesystem::path& recording) {
  // Checked whatever the choice, so unusable limits are refused even with "none".
  if (const std::string why = artifacts::limits_problem(args.limits); !why.empty()) {
    std::cerr << command << ": " << why << '\n';
    return std::nullopt;
  }
  artifacts::ArtifactRequest request;
  // Dereferenced unchecked: IsMember admits four names only, and the default "stored" is one of
  // them.
  request.choice = *artifacts::artifact_choice(args.choice);
  request.limits = args.limits;
  // A recording without a place leaves review_file unset, which is no error here.
  if (request.choice != artifacts::ArtifactChoice::none && !recording.empty())
    if (auto place = artifacts::review_file_of(recording, args.install_dir)) request.review_file = place->file;
  return request;
}

}  // namespace pravex::cli
