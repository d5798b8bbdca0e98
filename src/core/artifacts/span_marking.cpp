/*
 * Builds clinicians' spans from pairs of ticks and looks up or counts spans in the caller's list;
 * the only state between calls is the open tick in the caller's SpanMarking.
 */
#include "artifacts/span_marking.hpp"

#include <algorithm>

#include "common/text.hpp"

namespace pravex::artifacts {

ArtifactSpan marked_span(std::int64_t a, std::int64_t b, std::optional<std::size_t> channel, std::string note) {
  ArtifactSpan s;
  s.from = std::max<std::int64_t>(0, std::min(a, b));
  // Equal ticks 40 and 40 give 40..41, and -5 and -2 give 0..1; an empty span could never be hit
  // by span_at.
  s.to = std::max(s.from + 1, std::max(a, b));
  s.channel = channel;
  s.cause = Cause::marked;
  s.source = Source::manual;
  s.note = std::move(note);
  return s;
}

std::optional<ArtifactSpan> press_mark(SpanMarking& marking, std::int64_t tick, std::optional<std::size_t> channel) {
  if (!marking.open) {
    marking.open = tick;
    return std::nullopt;
  }
  // Copied before the reset destroys it; the channel comes from the closing press, as the opening
  // one stores only its tick.
  const std::int64_t start = *marking.open;
  marking.open.reset();
  return marked_span(start, tick, channel);
}

std::optional<std::size_t> span_at(const std::vector<ArtifactSpan>& spans, std::int64_t tick,
                                   std::optional<std::size_t> channel) {
  std::optional<std::size_t> every;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const ArtifactSpan& s = spans[i];
    // The end is exclusive: at tick 20, 10..20 misses and 20..30 matches.
    if (tick < s.from || tick >= s.to) continue;
    if (s.channel && channel && *s.channel == *channel) return i;
    // Only remembered, because a later span of the channel itself still wins.
    if (!s.channel && !every) every = i;
  }
  return every;
}

ArtifactSpan accepted(ArtifactSpan suggestion) {
  suggestion.source = Source::accepted;
  return suggestion;
}

std::string counter_text(const std::vector<ArtifactSpan>& spans, double length_seconds) {
  std::vector<ArtifactSpan> confirmed;
  std::copy_if(spans.begin(), spans.end(), std::back_inserter(confirmed), is_confirmed);
  const double share =
      length_seconds > 0 ? 100.0 * excluded_seconds(confirmed, std::nullopt, length_seconds) / length_seconds : 0.0;
  return common::format_c("%zu %s, %.1f %% excluded", confirmed.size(), confirmed.size() == 1 ? "span" : "spans",
                          share);
}

}  // namespace pravex::artifacts
