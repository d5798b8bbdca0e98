/*
 * Checks the arithmetic on artifact spans and the marking of them by hand. A span is a half-open
 * range of 1/256 s ticks on one channel, or on all of them when its channel is empty. Merging and
 * excluded time are tested first on spans given in seconds; then come the two presses that make a
 * manual span, the lookup under the cursor and the counter text, which rests on the same idea of
 * confirmed spans.
 */
#include "artifacts/artifact_span.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "artifacts/span_marking.hpp"

namespace pravex::artifacts {
namespace artifact_span_test {

// Limit 0 and an empty note throughout, so whole spans can be compared with ==.
ArtifactSpan span(double from, double to, std::optional<std::size_t> channel, Cause cause = Cause::amplitude,
                  Source source = Source::automatic) {
  return ArtifactSpan{ticks_of(from), ticks_of(to), channel, cause, source, 0, {}};
}

TEST(ArtifactSpan, MergesOverlappingAndTouchingSpansOfOneKindOnly) {
  const auto merged = merge_spans({
      span(1, 2, 0), span(2, 3, 0),                         // touching: one
      span(2.5, 2.75, 0),                                   // inside: absorbed
      span(1, 2, 1),                                        // another channel
      span(1.5, 2.5, 0, Cause::muscle),                     // another cause
      span(1.5, 2.5, 0, Cause::amplitude, Source::manual),  // another source
      span(3.25, 4, 0),                                     // a gap: stays apart
  });
  // Seven spans go in; the first three become [1, 3) and the other four stay as they are.
  ASSERT_EQ(merged.size(), 5u);
  EXPECT_EQ(merged[0], span(1, 3, 0));
  EXPECT_EQ(merged[1], span(1, 2, 1));
  EXPECT_EQ(merged[4], span(3.25, 4, 0));
}

TEST(ArtifactSpan, ExcludedSecondsCountOverlapsOnceAndStayInsideTheRecording) {
  // These are automatic suggestions and still count: excluded_seconds takes every span it is
  // handed, so a caller that wants confirmed ones only must choose them first.
  const std::vector<ArtifactSpan> spans = {span(1, 3, 0), span(2, 4, std::nullopt), span(8, 12, 1)};
  EXPECT_DOUBLE_EQ(excluded_seconds(spans, 0, 10), 3.0);             // [1, 4)
  EXPECT_DOUBLE_EQ(excluded_seconds(spans, 1, 10), 2.0 + 2.0);       // [2, 4) and [8, 10)
  EXPECT_DOUBLE_EQ(excluded_seconds(spans, 2, 10), 2.0);             // the span of every channel
  EXPECT_DOUBLE_EQ(excluded_seconds(spans, std::nullopt, 10), 5.0);  // [1, 4) and [8, 10)
  EXPECT_EQ(covering(spans, 2).size(), 1u);
}

TEST(ArtifactSpan, NamesAndTicks) {
  for (Cause c : {Cause::amplitude, Cause::flat, Cause::muscle, Cause::logged, Cause::marked})
    EXPECT_EQ(cause_named(cause_name(c)), c);
  for (Source s : {Source::manual, Source::automatic, Source::accepted}) EXPECT_EQ(source_named(source_name(s)), s);
  EXPECT_FALSE(cause_named("blink"));
  EXPECT_EQ(channel_text(std::nullopt), "all");
  // Channels are counted from 0 in code and from 1 in text.
  EXPECT_EQ(channel_text(2), "3");
  EXPECT_EQ(ticks_of(0.00390625), 1);
  EXPECT_FALSE(is_confirmed(span(0, 1, 0)));
  EXPECT_TRUE(is_confirmed(span(0, 1, 0, Cause::amplitude, Source::accepted)));
}

}  // namespace artifact_span_test
}  // namespace pravex::artifacts

namespace pravex::artifacts {
namespace artifact_span_test {

TEST(SpanMarking, MOpensAndClosesASpanInEitherOrder) {
  SpanMarking m;
  // The first press only opens a span and returns nothing. The second closes it, puts the earlier
  // time first and gives the span its own channel, here 2.
  EXPECT_FALSE(press_mark(m, ticks_of(13.5), std::nullopt));
  const auto s = press_mark(m, ticks_of(12.0), 2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->from, ticks_of(12.0));
  EXPECT_EQ(s->to, ticks_of(13.5));
  EXPECT_EQ(s->channel, std::optional<std::size_t>(2));
  EXPECT_EQ(s->source, Source::manual);
  EXPECT_EQ(s->cause, Cause::marked);
  EXPECT_FALSE(m.open);
  EXPECT_EQ(marked_span(5, 5, std::nullopt).to, 6);  // a press and a release at one place: one tick
}

TEST(SpanMarking, SpanUnderTheCursorPrefersTheChannelsOwn) {
  const std::vector<ArtifactSpan> spans = {marked_span(0, 100, std::nullopt), marked_span(50, 150, 1),
                                           marked_span(50, 150, 2)};
  // Spans 0 and 2 both cover tick 60; the channel's own wins although the general one comes first.
  EXPECT_EQ(span_at(spans, 60, 2), std::optional<std::size_t>(2));
  EXPECT_EQ(span_at(spans, 60, 0), std::optional<std::size_t>(0));
  // Tick 120 is past the general span, and the two that cover it belong to other channels.
  EXPECT_EQ(span_at(spans, 120, 0), std::nullopt);
  EXPECT_EQ(span_at(spans, 100, std::nullopt), std::nullopt);  // the end is outside
}

TEST(SpanMarking, CounterCountsConfirmedSpansOnly) {
  std::vector<ArtifactSpan> spans = {marked_span(0, ticks_of(6), std::nullopt),
                                     span(3, 9, 1, Cause::amplitude, Source::automatic)};
  EXPECT_EQ(counter_text(spans, 60), "1 span, 10.0 % excluded");
  spans[1] = accepted(spans[1]);
  // Accepting the second span makes the union [0, 9): 9 of 60 s, with the shared 3 s counted once
  // across channels.
  EXPECT_EQ(counter_text(spans, 60), "2 spans, 15.0 % excluded");
  EXPECT_EQ(counter_text({}, 60), "0 spans, 0.0 % excluded");
}

}  // namespace artifact_span_test
}  // namespace pravex::artifacts
