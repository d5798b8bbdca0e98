// Where events and feedback periods lie on the time axis, without a window.
#include "review/event_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pravex::review {
namespace {

using K = rawfile::ActionKind;

// The unary plus turns the enumerator into the number an event stores, and the last field, the
// optional one, stays empty. Times are plain numbers here: without a clock the layout keeps them
// as they are.
rawfile::RecordingEvent ev(K kind, std::uint32_t time) { return {+kind, time, std::nullopt}; }

TEST(EventLayout, PeriodsPairStartsWithPauses) {
  struct Case {
    const char* what;
    std::vector<rawfile::RecordingEvent> events;
    std::vector<FeedbackPeriod> periods;
  };
  // A period reads number, start, end and whether an event closed it. Numbers count from 1 over
  // the periods kept, so a start that is passed over uses none. In the last case but one the pause
  // at 25 sorts before the start at 30, finds nothing open, and the period runs on to the length,
  // 100.
  const std::vector<Case> cases = {
      {"two periods",
       {ev(K::feedback_start, 10), ev(K::feedback_pause, 20), ev(K::feedback_start, 30), ev(K::feedback_pause, 40)},
       {{1, 10, 20, true}, {2, 30, 40, true}}},
      {"pause alone closes nothing",
       {ev(K::feedback_pause, 5), ev(K::feedback_start, 10), ev(K::feedback_pause, 20)},
       {{1, 10, 20, true}}},
      {"second start while one is open is passed over",
       {ev(K::feedback_start, 10), ev(K::feedback_start, 15), ev(K::feedback_pause, 20)},
       {{1, 10, 20, true}}},
      {"the end closes like a pause",
       {ev(K::feedback_start, 10), ev(K::feedback_start, 20), ev(K::feedback_pause, 30), ev(K::feedback_start, 40),
        ev(K::end, 50)},
       {{1, 10, 30, true}, {2, 40, 50, true}}},
      {"open at the end runs to the length",
       {ev(K::feedback_start, 10), ev(K::feedback_pause, 20), ev(K::feedback_start, 50)},
       {{1, 10, 20, true}, {2, 50, 100, false}}},
      {"open past the length ends where it starts", {ev(K::feedback_start, 150)}, {{1, 150, 150, false}}},
      {"pause logged before its start is taken by time",
       {ev(K::feedback_start, 30), ev(K::feedback_pause, 25)},
       {{1, 30, 100, false}}},
      {"no events", {}, {}},
  };
  // The length is 100 throughout; a start at 150 therefore gets its own time as its end, never an
  // end before its start.
  for (const Case& c : cases) EXPECT_EQ(event_layout(c.events, 100).periods, c.periods) << c.what;
}

TEST(EventLayout, MarkersSortedByTimeKeepFileOrderAndIndex) {
  const std::vector<rawfile::RecordingEvent> events = {ev(K::mark, 300), ev(K::reward, 100), ev(K::text_mark, 300),
                                                       ev(K::end, 900), ev(K::reward, 100)};
  const EventLayout layout = event_layout(events, 1000);
  // The last field is the event's place in the list as given, which leads back to it after
  // sorting. Equal times keep that order: the rewards at 100 stay 1 then 4, the marks at 300 stay
  // 0 then 2.
  const std::vector<Marker> want = {
      {100, K::reward, 1}, {100, K::reward, 4}, {300, K::mark, 0}, {300, K::text_mark, 2}, {900, K::end, 3}};
  EXPECT_EQ(layout.markers, want);
}

TEST(EventLayout, MarkersBetweenIncludesBothEnds) {
  std::vector<rawfile::RecordingEvent> events;
  for (std::uint32_t t = 0; t < 100; t += 10) events.push_back(ev(K::reward, t));
  const EventLayout layout = event_layout(events, 100);
  struct Case {
    double first, last;
    std::size_t count;
    std::int64_t front;
  };
  // Markers lie at 0, 10 and so on to 90. From 20 to 40 finds 20, 30 and 40; from 91 on there are
  // none; a range given backwards is empty rather than swapped.
  for (const Case& c : {Case{20, 40, 3, 20}, Case{19.5, 40.5, 3, 20}, Case{-50, 5, 1, 0}, Case{91, 500, 0, 0},
                        Case{90, 90, 1, 90}, Case{40, 20, 0, 0}}) {
    const auto found = markers_between(layout, c.first, c.last);
    ASSERT_EQ(found.size(), c.count) << c.first << ".." << c.last;
    // The front of an empty range may not be read.
    if (c.count > 0) {
      EXPECT_EQ(found.front().time, c.front);
    }
  }
}

TEST(EventLayout, PeriodsBetweenTakesThoseReachingIn) {
  const EventLayout layout = event_layout(std::vector{ev(K::feedback_start, 10), ev(K::feedback_pause, 20),
                                                      ev(K::feedback_start, 50), ev(K::feedback_pause, 60)},
                                          100);
  EXPECT_EQ(periods_between(layout, 0, 9).size(), 0u);
  // The period ending at 20 touches the range's first point, and touching counts.
  EXPECT_EQ(periods_between(layout, 20, 30).size(), 1u);
  // Neither edge of the period 50 to 60 lies in this range, yet it covers it, so a test on edges
  // alone would lose it. It also keeps its number 2 instead of being counted anew.
  ASSERT_EQ(periods_between(layout, 52, 55).size(), 1u);
  EXPECT_EQ(periods_between(layout, 52, 55).front().number, 2);
}

TEST(EventLayout, TicksArePlacedThroughTheClock) {
  // At 128 samples a second a mark logged at 0:30 lies at sample 3840, a period 0:10 to
  // 0:20 from sample 1280 to 2560; one still open runs to the length.
  const EventLayout layout = event_layout(std::vector{ev(K::feedback_start, 10 * 256), ev(K::mark, 30 * 256),
                                                      ev(K::feedback_pause, 20 * 256), ev(K::feedback_start, 40 * 256)},
                                          6400, *events::event_clock(128));
  ASSERT_EQ(layout.markers.size(), 4u);
  // Starts and pauses are markers too, so by time the mark comes third, after 0:10 and 0:20,
  // though it was logged second (index 1).
  EXPECT_EQ(layout.markers[2], (Marker{3840, K::mark, 1}));
  EXPECT_EQ(layout.periods, (std::vector<FeedbackPeriod>{{1, 1280, 2560, true}, {2, 5120, 6400, false}}));
}

TEST(EventLayout, DensityCountsOneKindPerBin) {
  const EventLayout layout = event_layout(
      std::vector{ev(K::reward, 0), ev(K::reward, 24), ev(K::mark, 30), ev(K::reward, 99), ev(K::reward, 250)}, 100);
  // Four bins over 100 are 25 wide: 0 and 24 fall in the first, 99 in the last. The reward at 250,
  // past the length, is counted in the last bin rather than dropped.
  EXPECT_EQ(marker_density(layout, K::reward, 4), (std::vector<std::uint32_t>{2, 0, 0, 2}));
  EXPECT_EQ(marker_density(layout, K::mark, 2), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_TRUE(marker_density(layout, K::reward, 0).empty());
  // A recording of no length still has somewhere to count.
  EXPECT_EQ(marker_density(event_layout(std::vector{ev(K::reward, 0)}, 0), K::reward, 3),
            (std::vector<std::uint32_t>{1, 0, 0}));
}

}  // namespace
}  // namespace pravex::review
