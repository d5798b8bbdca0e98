#pragma once
// The artifact choice shared by the subcommands that compute or export figures
// (artifacts, edf, export): which spans are left out, the detection limits, and the
// installation whose .review files hold the stored spans.
//
//   ArtifactArgs args;
//   add_artifact_options(sub, args);                       // --artifacts, --amplitude, --flat, --muscle
//   auto request = artifact_request(args, recording);      // or a usage line on stderr (nothing)
#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>

#include "artifacts/recording_artifacts.hpp"

namespace pravex::cli {

struct ArtifactArgs {
  std::string choice = "stored";
  artifacts::DetectionLimits limits;
  std::string install_dir;  // empty: the installation that holds the recording, if any
};

// `with_install_dir`: the subcommand has no --install-dir of its own.
void add_artifact_options(CLI::App* sub, ArtifactArgs& args, bool with_install_dir);

// The request for one recording; nothing, after "<command>: <why>" on stderr, when the
// limits cannot be used.
std::optional<artifacts::ArtifactRequest> artifact_request(std::string_view command, const ArtifactArgs& args,
                                                           const std::filesystem::path& recording);

}  // namespace pravex::cli
