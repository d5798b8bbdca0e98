/*
 * Gathers a recording's artifact spans from three sources and works out which of them the figures
 * leave out. The review file is read first, detection runs if the choice or the request wants it,
 * logged marks become suggestions unless a stored span already answers them, and the choice then
 * picks the excluded spans from the stored and detected lists. Suggestions are never excluded by
 * themselves. The remaining functions reshape the result: spans still to be judged, time ranges
 * for one channel, and a sentence for display.
 */
#include "artifacts/recording_artifacts.hpp"

#include <algorithm>
#include <array>
#include <system_error>

#include "artifacts/review_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/installation.hpp"
#include "config/startup.hpp"

namespace pravex::artifacts {

namespace fs = std::filesystem;

namespace {

// The order must match the enumerators of ArtifactChoice, since names and values are converted by
// position in both directions.
constexpr std::array<std::string_view, 4> kChoiceNames = {"none", "stored", "detected", "both"};
// Must be lower case, because they are searched for in text that has been lowered. They match
// inside longer words too, so "Blinking" counts.
constexpr std::array<std::string_view, 4> kArtifactWords = {"artifact", "artefact", "movement", "blink"};
constexpr double kSuggestionHalfWidth = 1.0;  // seconds either side of a logged mark

// Compares whole path components rather than characters, so a file in "RAW2" does not count as
// lying under "RAW". Both paths are made canonical first, and a failure there counts as not lying
// under the folder.
bool lies_under(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(file, ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  auto f = a.begin();
  for (auto p = b.begin(); p != b.end(); ++p, ++f) {
    if (p->empty()) continue;  // a trailing separator
    if (f == a.end() || *f != *p) return false;
  }
  return true;
}

// Spans that merely touch, one ending where the other starts, do not overlap.
bool overlaps(const ArtifactSpan& a, const ArtifactSpan& b) { return a.from < b.to && b.from < a.to; }

}  // namespace

std::optional<ArtifactChoice> artifact_choice(std::string_view name) {
  for (std::size_t i = 0; i < kChoiceNames.size(); ++i)
    if (kChoiceNames[i] == name) return static_cast<ArtifactChoice>(i);
  return std::nullopt;
}
std::string_view choice_name(ArtifactChoice choice) { return kChoiceNames[static_cast<std::size_t>(choice)]; }

bool names_an_artifact(std::string_view mark_text) {
  const std::string lower = common::lower_ascii(mark_text);
  return std::any_of(kArtifactWords.begin(), kArtifactWords.end(),
                     [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

std::vector<ArtifactSpan> mark_suggestions(const std::vector<session::SessionMark>& marks, double length_seconds) {
  std::vector<ArtifactSpan> out;
  for (const session::SessionMark& m : marks) {
    if (!names_an_artifact(m.text)) continue;
    ArtifactSpan s;
    // A mark at 0.4 s gives a span from 0 to 1.4 s, as the start is held at zero. The end is held
    // at the recording's length only when that length is known, that is, above zero.
    s.from = ticks_of(std::max(0.0, m.time - kSuggestionHalfWidth));
    s.to = ticks_of(length_seconds > 0 ? std::min(length_seconds, m.time + kSuggestionHalfWidth)
                                       : m.time + kSuggestionHalfWidth);
    // A mark logged well past the end would give an end before its start: with a length of 10 s
    // and a mark at 12 s, 11 to 10. Such a span is kept at one tick long so that it is never
    // empty.
    if (s.to <= s.from) s.to = s.from + 1;
    s.cause = Cause::logged;
    s.source = Source::automatic;
    s.note = common::latin1_to_utf8(common::trim(m.text));
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<ReviewPlace> review_file_of(const fs::path& recording, const fs::path& install_dir) {
  std::error_code ec;
  // Four steps up from <installation>/<recordings>/<client>/<class>/<name>.RAW: class, client,
  // recordings, installation. The path is made absolute first so that a relative one has those
  // parents.
  const fs::path own = fs::absolute(recording, ec).parent_path().parent_path().parent_path().parent_path();
  for (const fs::path& dir : {install_dir, own}) {
    if (dir.empty() || config::check_installation(dir) != config::InstallationState::usable) continue;
    const auto env = config::ReadSomeEnvSettings(dir, [](auto&&...) {});
    if (lies_under(recording, env.edict.RAWPATH))
      return ReviewPlace{review_path(env.edict.RESULTSPATH, recording), env.edict.DATAPATH};
  }
  return std::nullopt;
}

bool needs_detection(ArtifactChoice choice) {
  return choice == ArtifactChoice::detected || choice == ArtifactChoice::both;
}

std::vector<ArtifactSpan> excluded_by(ArtifactChoice choice, const std::vector<ArtifactSpan>& stored,
                                      const std::vector<ArtifactSpan>& detected) {
  std::vector<ArtifactSpan> out;
  // Stored spans count only once confirmed, whereas detected spans are taken as they are.
  if (choice == ArtifactChoice::stored || choice == ArtifactChoice::both)
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(out), is_confirmed);
  if (needs_detection(choice)) out.insert(out.end(), detected.begin(), detected.end());
  return out;
}

common::Checked<RecordingArtifacts> recording_artifacts(const signal::SignalRecording& recording,
                                                        const session::Session& session,
                                                        const ArtifactRequest& request) {
  RecordingArtifacts a;
  a.seconds = session.figures.seconds;
  // Reading comes before detection, so a damaged file ends the call before any signal is worked
  // through.
  if (request.review_file) {
    auto review = read_review(*request.review_file);
    if (!review) return {std::nullopt, review.outcome};
    a.stored = std::move(review->spans);
    a.stored_limits = review->limits;
  }
  if (needs_detection(request.choice) || request.detect) {
    Detection found = detect(recording, request.limits, request.threads);
    a.detected = std::move(found.spans);
    a.notes = std::move(found.notes);
    a.detected_with = request.limits;
  }
  // A logged mark the clinician has already judged (a stored span of its own there) is no
  // suggestion any more.
  for (ArtifactSpan& s : mark_suggestions(session.marks, a.seconds)) {
    // The stored span's source does not matter here: any stored span with the logged cause that
    // overlaps the suggestion removes it.
    const bool judged = std::any_of(a.stored.begin(), a.stored.end(),
                                    [&](const ArtifactSpan& o) { return o.cause == Cause::logged && overlaps(o, s); });
    if (!judged) a.suggestions.push_back(std::move(s));
  }
  a.excluded = excluded_by(request.choice, a.stored, a.detected);
  return {std::move(a), {}};
}

// Takes the suggestions and the unconfirmed stored spans, then drops those equal to an excluded
// one, since a span already left out of the figures by the choice is not pending.
std::vector<ArtifactSpan> unjudged(const RecordingArtifacts& a) {
  std::vector<ArtifactSpan> out = a.suggestions;
  for (const ArtifactSpan& s : a.stored)
    if (!is_confirmed(s)) out.push_back(s);
  std::erase_if(out, [&](const ArtifactSpan& s) {
    return std::find(a.excluded.begin(), a.excluded.end(), s) != a.excluded.end();
  });
  return out;
}

std::vector<signal::TimeSpan> time_spans(const std::vector<ArtifactSpan>& spans, std::size_t channel) {
  std::vector<signal::TimeSpan> out;
  for (const ArtifactSpan& s : covering(spans, channel)) out.push_back({seconds_of(s.from), seconds_of(s.to)});
  // Puts the ranges in order of their start, whatever order the spans came in.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
  return out;
}

std::string excluded_text(const std::vector<ArtifactSpan>& spans, std::optional<std::size_t> channel,
                          double length_seconds) {
  std::size_t count = 0;
  // A span without a channel covers all channels, so it counts for whichever one is asked about;
  // without a channel asked for, every span counts.
  for (const ArtifactSpan& s : spans)
    if (!channel || !s.channel || *s.channel == *channel) ++count;
  if (count == 0) return "nothing excluded";
  const double seconds = excluded_seconds(spans, channel, length_seconds);
  const double share = length_seconds > 0 ? 100.0 * seconds / length_seconds : 0.0;
  return common::format_c("excluded %.2f s of %.2f s (%.1f %%), %zu %s", seconds, length_seconds, share, count,
                          count == 1 ? "span" : "spans");
}

}  // namespace pravex::artifacts
