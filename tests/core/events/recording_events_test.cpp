// The one feedback-period rule and the event clock, as every window, figure and export
// takes them.
#include "events/recording_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "events/event_clock.hpp"
#include "rawfile/layout.hpp"

namespace pravex::events {
namespace {

using K = rawfile::ActionKind;

// The unary plus turns the kind into the plain number an event stores. The cast drops fractions of
// a tick; the whole seconds used here convert exactly.
rawfile::RecordingEvent at(K kind, double seconds) {
  return {+kind, static_cast<std::uint32_t>(seconds * kEventTicksPerSecond), std::nullopt};
}

// Periods in seconds, to read beside the events.
struct Period {
  // Equality is exact on the doubles, which holds because the cases use whole seconds.
  double start, end;
  bool closed;
  friend bool operator==(const Period&, const Period&) = default;
};

// Runs the rule in ticks, as the program does, and converts just the answers to seconds.
std::vector<Period> periods_in_seconds(const std::vector<rawfile::RecordingEvent>& events, double end_seconds) {
  std::vector<Period> out;
  for (const FeedbackPeriod& p : feedback_periods(events, ticks_of_seconds(end_seconds)))
    out.push_back({seconds_of_ticks(p.start), seconds_of_ticks(p.end), p.closed});
  return out;
}

// The cases the review and the session figures each held, with the one rule's answers.
TEST(FeedbackPeriods, OneRuleForEveryCase) {
  // Each row gives events in file order. In the first, the run at 20 is ignored because one is
  // open since 10, and the pause at 30 closes it; the run at 40 is closed by the end event at 50,
  // not by the recording's end at 60, so it counts as closed. A period that nothing closes runs to
  // the recording's end with closed false, or stays empty at its own start when that lies later.
  struct Case {
    const char* what;
    std::vector<rawfile::RecordingEvent> events;
    double end;  // the recording's end, seconds
    std::vector<Period> periods;
  };
  const std::vector<Case> cases = {
      {"run, run, pause, run, end",
       {at(K::feedback_start, 10), at(K::feedback_start, 20), at(K::feedback_pause, 30), at(K::feedback_start, 40),
        at(K::end, 50)},
       60,
       {{10, 30, true}, {40, 50, true}}},
      {"two periods",
       {at(K::feedback_start, 10), at(K::feedback_pause, 20), at(K::feedback_start, 30), at(K::feedback_pause, 40)},
       100,
       {{10, 20, true}, {30, 40, true}}},
      {"pause with nothing open, and a second pause, close nothing",
       {at(K::feedback_pause, 5), at(K::feedback_start, 10), at(K::feedback_pause, 20), at(K::feedback_pause, 25)},
       60,
       {{10, 20, true}}},
      {"a second run while one is open is passed over",
       {at(K::feedback_start, 10), at(K::feedback_start, 15), at(K::feedback_pause, 20)},
       100,
       {{10, 20, true}}},
      {"open at the end closes at the recording's end",
       {at(K::feedback_start, 10), at(K::feedback_pause, 20), at(K::feedback_start, 50)},
       100,
       {{10, 20, true}, {50, 100, false}}},
      {"open past the end is empty, not negative", {at(K::feedback_start, 150)}, 100, {{150, 150, false}}},
      {"a pause written before its run is taken by time",
       {at(K::feedback_start, 30), at(K::feedback_pause, 25)},
       100,
       {{30, 100, false}}},
      {"a run written after its pause is taken by time",
       {at(K::feedback_pause, 30), at(K::feedback_start, 10)},
       60,
       {{10, 30, true}}},
      {"equal times keep file order: run then pause",
       {at(K::feedback_start, 7), at(K::feedback_pause, 7)},
       60,
       {{7, 7, true}}},
      {"equal times keep file order: pause then run",
       {at(K::feedback_pause, 7), at(K::feedback_start, 7)},
       60,
       {{7, 60, false}}},
      {"other events change nothing",
       {at(K::reward, 1), at(K::feedback_start, 2), at(K::mark, 3), at(K::text_mark, 4), at(K::key, 5)},
       10,
       {{2, 10, false}}},
      {"no events", {}, 100, {}},
  };
  // EXPECT, not ASSERT, so one broken case does not hide the others; c.what names it.
  for (const Case& c : cases) EXPECT_EQ(periods_in_seconds(c.events, c.end), c.periods) << c.what;
}

TEST(TimeOrdered, ByTickEqualTicksInFileOrderWithTheirIndex) {
  // Ticks 300 and 100 each occur twice and out of order, so an unstable sort could swap the pairs.
  // The last field of an expected event is its position in this list, which leads back to details
  // such as the text.
  const std::vector<rawfile::RecordingEvent> events = {
      {+K::mark, 300, {}}, {+K::reward, 100, {}}, {+K::text_mark, 300, "x"}, {+K::end, 900, {}}, {+K::reward, 100, {}}};
  const std::vector<Event> want = {
      {100, K::reward, 1}, {100, K::reward, 4}, {300, K::mark, 0}, {300, K::text_mark, 2}, {900, K::end, 3}};
  EXPECT_EQ(time_ordered(events), want);
}

TEST(EventClock, TicksSamplesAndSecondsAtEachRate) {
  // An event clock of 256 ticks per second against a channel that runs at the clock rate over its
  // divisor: sample = tick * rate / (256 * divisor). Tick 512 at 250 Hz is 2 s, so sample 500. A
  // divisor of 0 counts as 1.
  struct Case {
    std::uint16_t clock_rate;
    std::uint32_t divisor;
    double tick;    // event clock
    double sample;  // the channel's sample at that tick
  };
  for (const Case& c :
       {Case{256, 1, 7680, 7680}, Case{128, 1, 7680, 3840},  // 0:30 at 128 Hz is sample 3840
        Case{250, 1, 512, 500}, Case{256, 2, 512, 256}, Case{1024, 4, 256, 256}, Case{128, 0, 256, 128}}) {
    const auto clock = event_clock(c.clock_rate, c.divisor);
    ASSERT_TRUE(clock) << c.clock_rate;
    // The four conversions are checked both ways between tick, sample and seconds, so a factor
    // applied in one direction but not in its inverse shows up.
    EXPECT_DOUBLE_EQ(clock->sample_of_tick(c.tick), c.sample) << c.clock_rate << "/" << c.divisor;
    EXPECT_DOUBLE_EQ(clock->tick_of_sample(c.sample), c.tick) << c.clock_rate << "/" << c.divisor;
    EXPECT_DOUBLE_EQ(clock->seconds_of_sample(c.sample), seconds_of_ticks(c.tick));
    EXPECT_DOUBLE_EQ(clock->sample_of_seconds(seconds_of_ticks(c.tick)), c.sample);
  }
}

TEST(EventClock, ClockRateZeroIsRefusedAtItsField) {
  // A rate of 0 would leave no way to turn samples into seconds. The refusal points at the header
  // field's byte, and the last check keeps its sentence the same as the one clock_rate_zero()
  // gives.
  const auto clock = event_clock(0);
  ASSERT_FALSE(clock);
  EXPECT_EQ(clock.outcome.status, common::ReadStatus::malformed);
  EXPECT_EQ(clock.outcome.place, common::Place::byte);
  EXPECT_EQ(clock.outcome.at, rawfile::raw_offsets::CLOCKRATE);
  EXPECT_EQ(clock.outcome.sentence, "CLOCKRATE at byte 114 is 0, so the recording has no length in seconds");
  EXPECT_EQ(clock.outcome.sentence, clock_rate_zero().sentence);
}

}  // namespace
}  // namespace pravex::events
