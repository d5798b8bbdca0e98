#include "review/line_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pravex::review {
namespace {

// A review at 100 samples per second, so one sample is one hundredth: lines before the
// first timed one (-1), a reward summary carrying its action's time, and a gap.
ReviewRecording recording_with_times(std::vector<std::int64_t> times) {
  ReviewRecording r;
  r.timeline = Timeline{100000, 100};
  r.line_times = std::move(times);
  return r;
}

TEST(NearestLine, TheNearestTimedLineTheEarlierOnATie) {
  //                              0   1   2    3    4    5
  const ReviewRecording r = recording_with_times({-1, -1, 100, 100, 300, 900});
  struct Case {
    const char* name;
    double sample;
    std::optional<std::size_t> line;
  };
  const Case cases[] = {
      {"before every time: the first timed line", 0, 2},
      {"on a time shared with its summary line: the action's line", 100, 2},
      {"between, nearer the later", 250, 4},
      {"halfway between: the earlier", 200, 3},
      {"after the last", 5000, 5},
      {"exactly the last", 900, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_line(r, c.sample), c.line) << c.name;
  EXPECT_EQ(nearest_line(recording_with_times({}), 10), std::nullopt);
  EXPECT_EQ(nearest_line(recording_with_times({-1, -1}), 10), std::nullopt);
}

TEST(NearestLine, AmongTheShownLinesOnly) {
  const ReviewRecording r = recording_with_times({-1, 100, 200, 300, 400});
  struct Case {
    const char* name;
    std::vector<std::uint32_t> shown;
    double sample;
    std::optional<std::size_t> line;
  };
  const std::vector<Case> cases = {
      {"the nearest hidden: its shown neighbour", {0, 1, 3, 4}, 190, 1},
      {"the nearest hidden, the later neighbour nearer", {0, 1, 3, 4}, 260, 3},
      {"only untimed lines shown", {0}, 200, std::nullopt},
      {"nothing shown", {}, 200, std::nullopt},
      {"a shown line past the listing's end is passed over", {1, 9}, 5000, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_line(r, c.shown, c.sample), c.line) << c.name;
}

TEST(NearestLine, SamplesAreTakenAtTheRecordingsRate) {
  ReviewRecording r = recording_with_times({0, 100, 200});
  r.timeline.rate = 256;
  EXPECT_EQ(nearest_line(r, 256.0), 1u);      // 1 s: hundredth 100
  EXPECT_EQ(nearest_line(r, 2.0 * 256), 2u);  // 2 s
}

TEST(NearestTime, TheNearestEntryTheEarlierOnATie) {
  const std::vector<double> times = {1.0, 2.0, 4.0};
  struct Case {
    double wanted;
    std::optional<std::size_t> index;
  };
  // 1.5 and 3.0 are exact in binary, so they are true ties and take the lower index; wanted times
  // outside the list take its first or last entry.
  for (const Case& c : {Case{-5, 0}, Case{1.4, 0}, Case{1.5, 0}, Case{1.6, 1}, Case{3.0, 1}, Case{3.1, 2}, Case{99, 2}})
    EXPECT_EQ(nearest_time(times, c.wanted), c.index) << c.wanted;
  EXPECT_EQ(nearest_time({}, 1.0), std::nullopt);
}

// Lines 0..5: untimed, 0:01, its reward summary (untimed), 0:02, untimed, 0:03.
actions::ViewerListing listing_with_times(const std::vector<std::int64_t>& hundredths) {
  actions::ViewerListing v;
  for (const std::int64_t h : hundredths) v.lines.push_back(actions::ViewerLine{0, 0, actions::LineKind::other, h});
  return v;
}

TEST(StepTimedLine, NextAndPreviousLineWithATimeOfItsOwn) {
  const actions::ViewerListing v = listing_with_times({-1, 100, -1, 200, -1, 300});
  const std::vector<std::uint32_t> all = {0, 1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    std::vector<std::uint32_t> shown;
    std::uint32_t from;
    bool forward;
    std::optional<std::uint32_t> to;
  };
  const std::vector<Case> cases = {
      {"forward over a summary line", all, 1, true, 3},
      {"back over a summary line", all, 3, false, 1},
      {"forward from an untimed line", all, 0, true, 1},
      {"forward at the last timed line: stays", all, 5, true, std::nullopt},
      {"back at the first timed line: stays", all, 1, false, std::nullopt},
      {"back from the first line", all, 0, false, std::nullopt},
      {"only untimed lines ahead: stays", {0, 1, 2, 4}, 1, true, std::nullopt},
      {"from a hidden line: the shown one after it is the start", {0, 1, 5}, 3, false, 1},
      {"from past the last shown line", {1, 3}, 5, false, 3},
      {"nothing shown", {}, 0, true, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(step_timed_line(v, c.shown, c.from, c.forward), c.to) << c.name;
}

}  // namespace
}  // namespace pravex::review
