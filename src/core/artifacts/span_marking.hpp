#pragma once
// What a clinician's keys and mouse do to a recording's spans, as plain values, so the
// review window only maps input to these calls and draws the result:
//   M at the cursor       opens a span there, or closes the open one (either order)
//   Ctrl+drag             the dragged stretch becomes a span
//   Delete                drops the span under the cursor
//   Y / N                 accept / reject the suggestion under the cursor
//
//   SpanMarking m;
//   press_mark(m, ticks_of(12.0), std::nullopt);                    // open
//   auto span = press_mark(m, ticks_of(13.5), std::nullopt);        // the span 12 s .. 13.5 s
//   counter_text(spans, 600.0);                                     // "3 spans, 1.2 % excluded"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/artifact_span.hpp"

namespace pravex::artifacts {

struct SpanMarking {
  std::optional<std::int64_t> open;  // where M opened a span, in ticks
};

// A clinician's span between two ticks, in either order; at least one tick long.
ArtifactSpan marked_span(std::int64_t a, std::int64_t b, std::optional<std::size_t> channel, std::string note = {});

// Opens a span at `tick`, or closes the open one and returns it.
std::optional<ArtifactSpan> press_mark(SpanMarking& marking, std::int64_t tick, std::optional<std::size_t> channel);

// The index of the span under `tick` that covers `channel` (one of its own first, then one
// of every channel); nothing when none is there.
std::optional<std::size_t> span_at(const std::vector<ArtifactSpan>& spans, std::int64_t tick,
                                   std::optional<std::size_t> channel);

// The suggestion accepted: the same span, source accepted.
ArtifactSpan accepted(ArtifactSpan suggestion);

// "3 spans, 1.2 % excluded": the confirmed spans and the share of the recording they cover.
std::string counter_text(const std::vector<ArtifactSpan>& spans, double length_seconds);

}  // namespace pravex::artifacts
