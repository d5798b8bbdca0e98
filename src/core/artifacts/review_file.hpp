#pragma once
// The `.review` file: a recording's artifact spans and the detection limits they were
// found with, stored beside its results (never in the recording) as
// <RESULTSPATH>/<client>/<recording name>.review in the suite's INI dialect:
//
//   [detection]                      [span1]
//   amplitude_uv=100                 from=12.5
//   flat_uv=1                        to=13.25
//   muscle_uv=15                     channel=all        (or 3: the channel as users count it)
//   muscle_low_hz=20                 source=manual      (manual, automatic or accepted)
//   muscle_high_hz=45                cause=marked       (amplitude, flat, muscle, logged, marked)
//   window_s=1                       limit=0
//   step_s=0.5                       note=head turned
//
// Times are seconds from the recording's start to 1/256 s.  Two windows may change the
// file at once: each change is applied to the file as it is now under the installation's
// lock, so neither loses the other's spans.  A damaged file is never rewritten.
//
//   const auto file = review_path(env.RESULTSPATH, recording);
//   auto review = read_review(file);                 // no file yet: an empty review
//   if (!review) return review.outcome.message();    // "<file>: line 9: 'from' is not a number: 'x'"
//   ReviewChange change;
//   change.add.push_back(span);
//   auto now = change_review(file, change, env.DATAPATH);   // the file as it is afterwards

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/artifact_span.hpp"
#include "artifacts/detection.hpp"
#include "common/outcome.hpp"

namespace pravex::artifacts {

inline constexpr std::string_view kReviewExtension = ".review";

struct Review {
  std::optional<DetectionLimits> limits;  // those the automatic spans were found with
  std::vector<ArtifactSpan> spans;
  friend bool operator==(const Review&, const Review&) = default;
};

// <results>/<client>/<name>.review, the client being the folder two levels above the
// recording (<client>/<class>/<name>.RAW) and the name the recording's without extension.
std::filesystem::path review_path(const std::filesystem::path& results, const std::filesystem::path& recording);

// The file's text: CR LF line ends, spans in time order.
std::string review_text(const Review& review);

// Reads a text; a failure names the line and its cause.
common::Checked<Review> parse_review(std::string_view text);

// Reads the file; a missing file is an empty review.
common::Checked<Review> read_review(const std::filesystem::path& file);

struct ReviewChange {
  std::vector<ArtifactSpan> add;     // added unless the file holds the same span already
  std::vector<ArtifactSpan> remove;  // spans equal to one of these are dropped
  std::optional<DetectionLimits> limits;
};

// Applies the change to the file as it is on disk, holding the lock of `lock_folder` (the
// installation's folder of client folders) from the read to the write, and replaces the
// file atomically.  A damaged file is left untouched and its failure returned.
common::Checked<Review> change_review(const std::filesystem::path& file, const ReviewChange& change,
                                      const std::filesystem::path& lock_folder);

}  // namespace pravex::artifacts
