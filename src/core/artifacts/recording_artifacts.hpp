#pragma once
// A recording's artifacts as every figure, listing and export takes them: the spans of its
// `.review` file, the spans detection finds now, the suggestions from its logged marks,
// and which of them a figure leaves out by the user's choice:
//   none      nothing
//   stored    the clinician's and the accepted spans of the .review file (the default)
//   detected  the spans detection finds now
//   both      stored and detected
// What was left out is always said beside the figure (excluded_text).
//
//   ArtifactRequest request;
//   request.choice = *artifact_choice("both");
//   request.review_file = review_file_of(recording, install_dir)->file;   // none: nothing stored
//   auto a = recording_artifacts(recording, session, request);        // or the damaged file's failure
//   welch_options.excluded = time_spans(a->excluded, channel);      // signal/welch.hpp
//   excluded_text(a->excluded, channel, seconds);   // "excluded 12.5 s of 600 s (2.1 %), 3 spans"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/artifact_span.hpp"
#include "artifacts/detection.hpp"
#include "common/outcome.hpp"
#include "session/session_figures.hpp"
#include "signal/channel_values.hpp"
#include "signal/welch.hpp"

namespace pravex::artifacts {

enum class ArtifactChoice : std::uint8_t { none, stored, detected, both };

inline constexpr std::string_view kArtifactChoices = "none|stored|detected|both";
std::optional<ArtifactChoice> artifact_choice(std::string_view name);
std::string_view choice_name(ArtifactChoice choice);

// The words a logged mark names an artifact with, matched without regard to case.
bool names_an_artifact(std::string_view mark_text);

// A suggestion for every logged mark that names an artifact: all channels, from 1 s
// before the mark to 1 s after it (within the recording), its text as the note.
std::vector<ArtifactSpan> mark_suggestions(const std::vector<session::SessionMark>& marks, double length_seconds);

// The recording's .review file: in the installation at `install_dir` when the recording
// lies in its recordings folder, else in the installation that holds the recording
// (<installation>/<recordings>/<client>/<class>/<name>.RAW); else nothing (a recording
// outside any installation has no stored spans).
struct ReviewPlace {
  std::filesystem::path file;
  std::filesystem::path lock_folder;  // the installation's folder of client folders, whose lock guards it
};
std::optional<ReviewPlace> review_file_of(const std::filesystem::path& recording,
                                          const std::filesystem::path& install_dir);

struct ArtifactRequest {
  ArtifactChoice choice = ArtifactChoice::stored;
  DetectionLimits limits;  // for detection (when the choice or `detect` asks for it)
  bool detect = false;     // detect even when the choice does not take the spans
  std::optional<std::filesystem::path> review_file;
  unsigned threads = 0;  // for detection; 0: every processor the process may run on
};

struct RecordingArtifacts {
  std::vector<ArtifactSpan> stored;       // the .review file's, of every source
  std::vector<ArtifactSpan> detected;     // found now; empty when not detected
  std::vector<ArtifactSpan> suggestions;  // from logged marks that the file does not hold yet
  std::vector<ArtifactSpan> excluded;     // what figures leave out by the choice
  std::optional<DetectionLimits> stored_limits;
  std::optional<DetectionLimits> detected_with;  // the limits of `detected`, when detection ran
  double seconds = 0;                            // the recording's length
  std::vector<std::string> notes;                // channels not judged
};

// Fails only when the .review file is damaged (named with its line and cause).
common::Checked<RecordingArtifacts> recording_artifacts(const signal::SignalRecording& recording,
                                                        const session::Session& session,
                                                        const ArtifactRequest& request);

// The spans covering `channel` as the signal computations take them (seconds).
std::vector<signal::TimeSpan> time_spans(const std::vector<ArtifactSpan>& spans, std::size_t channel);

// "excluded 12.5 s of 600 s (2.1 %), 3 spans" for one channel, or for the recording
// (every span of any channel) when `channel` is nothing; "nothing excluded" without any.
std::string excluded_text(const std::vector<ArtifactSpan>& spans, std::optional<std::size_t> channel,
                          double length_seconds);

}  // namespace pravex::artifacts
