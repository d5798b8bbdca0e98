#pragma once
// Artifacts as spans of a recording: where a signal is not brain activity (a blink, a
// movement, muscle tension, a loose electrode), on one channel or on all.  Detection,
// the clinician's marks, the `.review` file, the exclusion from figures and the EDF+
// export all speak of these spans.
//
//   ArtifactSpan s{ticks_of(12.5), ticks_of(13.0), 2, Cause::amplitude, Source::automatic, 100.0, {}};
//   std::vector<ArtifactSpan> all = merge_spans(std::move(found));   // overlapping or touching: one
//   excluding(all, 2);                    // the spans that take channel 2's time out of figures
//   excluded_seconds(all, 2, 600.0);      // how much of a 600 s recording that is
//
// Limits count in clock ticks of 1/256 s from the recording's start (the control records'
// clock): every span is stored to that grain, so it survives the file exactly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::artifacts {

enum class Cause : std::uint8_t {
  amplitude,  // a deflection from the window's median beyond the amplitude limit
  flat,       // peak-to-peak under the flat limit (a loose or bridged electrode)
  muscle,     // high-frequency band amplitude beyond the muscle limit
  logged,     // a mark logged during the session names an artifact
  marked,     // marked by a clinician
};

enum class Source : std::uint8_t {
  manual,     // marked by a clinician
  automatic,  // found by detection or from a logged mark, not yet reviewed: a suggestion
  accepted,   // a suggestion a clinician accepted
};

struct ArtifactSpan {
  std::int64_t from = 0;               // ticks of 1/256 s
  std::int64_t to = 0;                 // the first tick after the span
  std::optional<std::size_t> channel;  // index from 0; nothing: every channel
  Cause cause = Cause::marked;
  Source source = Source::manual;
  double limit = 0;  // the detection limit passed (uV), 0 where none applies
  std::string note;  // UTF-8
  friend bool operator==(const ArtifactSpan&, const ArtifactSpan&) = default;
};

// The event clock's ticks (events/event_clock.hpp), rounded to the nearest whole tick.
std::int64_t ticks_of(double seconds);
double seconds_of(std::int64_t ticks);
// "3.02734375": the seconds of a tick count, exact (a tick is a binary fraction of a second).
std::string seconds_text(std::int64_t ticks);

std::string_view cause_name(Cause cause);  // "amplitude", "flat", "muscle", "logged", "marked"
std::optional<Cause> cause_named(std::string_view name);
std::string_view source_name(Source source);  // "manual", "automatic", "accepted"
std::optional<Source> source_named(std::string_view name);

// "all" or the channel as users count it ("3" for index 2).
std::string channel_text(const std::optional<std::size_t>& channel);

// Spans of the same channel, cause and source that overlap or touch become one (the
// larger limit and the first note kept); the result is ordered by start, then channel.
std::vector<ArtifactSpan> merge_spans(std::vector<ArtifactSpan> spans);

// Whether a span takes time out of figures: a clinician's span or an accepted one.
// Suggestions never do on their own.
bool is_confirmed(const ArtifactSpan& span);

// The spans among `spans` that cover `channel` (its own and those of every channel).
std::vector<ArtifactSpan> covering(const std::vector<ArtifactSpan>& spans, std::size_t channel);

// Seconds of [0, length) covered by spans of `channel` (or of every channel when `channel`
// is nothing, counting a span of any channel), overlaps counted once.
double excluded_seconds(const std::vector<ArtifactSpan>& spans, std::optional<std::size_t> channel,
                        double length_seconds);

}  // namespace pravex::artifacts
