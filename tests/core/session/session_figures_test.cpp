#include "session/session_figures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::session {
namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::RecordingBuilder;

struct Event {
  ActionKind kind;
  double seconds;
};

// Event times run at 256 ticks a second whatever the sample rate; 119.5 seconds are 30592 ticks.
// Fractions of a tick are cut off.
std::uint32_t ticks(double seconds) { return static_cast<std::uint32_t>(seconds * 256); }

// A recording of `length` seconds of channel 0 at `rate` samples a second holding the events.
RecordingBuilder recording(std::uint16_t rate, double length, const std::vector<Event>& events) {
  RecordingBuilder b;
  // The time of day is 10:05:07 in seconds, 36307, which the start test reads back.
  b.rate(rate).date(2024, 3, 1).time_of_day(10 * 3600 + 5 * 60 + 7).client("AB123", "Ann Brown");
  // The number of samples sets the recording's length: 90 seconds at 250 are 22500 samples. A
  // length or rate of 0 gives a channel without samples.
  const std::vector<std::int16_t> samples(static_cast<std::size_t>(length * rate), 0);
  b.channel_samples(b.add_channel(), samples, 8192);
  // Events are written in the order given, not sorted, so a test can put a pause in the file ahead
  // of its run.
  for (const Event& e : events) b.number_record(rawfile::make_code(ActionGroup::event, e.kind, 0), ticks(e.seconds), 0);
  return b;
}

Session read(const RecordingBuilder& b) {
  const auto built = b.build();
  auto s = read_session(common::as_bytes(built.bytes), "x.RAW");
  EXPECT_TRUE(s) << s.outcome.message();
  // A refused recording has already failed the test above; the empty session lets the caller go on
  // without dereferencing a missing value.
  return s ? *s : Session{};
}

constexpr auto kRun = ActionKind::feedback_start;
constexpr auto kPause = ActionKind::feedback_pause;
constexpr auto kEnd = ActionKind::end;
constexpr auto kReward = ActionKind::reward;

struct FigureCase {
  const char* name;
  std::uint16_t rate;
  double length;
  std::vector<Event> events;
  std::vector<FeedbackPeriod> periods;
  // One entry for each minute begun, and at least one: 90 seconds give two, 120 give two, and an
  // empty recording still has a single 0. A reward beyond the end lengthens the list.
  std::vector<std::uint64_t> by_minute;
  // Rewards for each minute of feedback, not of recording; empty when there was no feedback time
  // to divide by.
  std::optional<double> per_minute;
};

class Figures : public testing::TestWithParam<FigureCase> {};

TEST_P(Figures, PeriodsRewardsAndRates) {
  const FigureCase& c = GetParam();
  const Session s = read(recording(c.rate, c.length, c.events));
  const SessionFigures& f = s.figures;
  EXPECT_DOUBLE_EQ(f.seconds, c.length);
  EXPECT_EQ(s.periods, c.periods);
  EXPECT_EQ(f.feedback_periods, c.periods.size());
  double feedback = 0;
  // The expected totals are derived from the periods and the minutes of the case, so a case cannot
  // contradict itself.
  for (const auto& p : c.periods) feedback += p.end - p.start;
  EXPECT_DOUBLE_EQ(f.feedback_seconds, feedback);
  std::uint64_t rewards = 0;
  for (auto n : c.by_minute) rewards += n;
  EXPECT_EQ(f.rewards, rewards);
  EXPECT_EQ(f.rewards_by_minute, c.by_minute);
  // Stops here if only one side has a rate, because the comparison below dereferences both.
  ASSERT_EQ(f.rewards_per_minute.has_value(), c.per_minute.has_value());
  if (c.per_minute) {
    EXPECT_DOUBLE_EQ(*f.rewards_per_minute, *c.per_minute);
  }
}

// Rates divide all rewards by the feedback time, also those outside a period: the reward at 130
// seconds still counts against 30 seconds of feedback, 1 / 0.5 = 2. OpenAtEnd has 110 seconds of
// feedback and 3 rewards, about 1.64 a minute. The names become part of the test names, so
// GoogleTest wants them unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Recordings, Figures,
    testing::Values(
        // A run never paused ends with the recording; a reward exactly at 60 s is minute 1.
        FigureCase{"OpenAtEnd",
                   256,
                   120,
                   {{kRun, 10}, {kReward, 20}, {kReward, 60}, {kReward, 119.5}},
                   {{10, 120}},
                   {1, 2},
                   3 / (110.0 / 60)},
        // A second run while running changes nothing; the end event closes like a pause.
        FigureCase{"RunWhileRunning",
                   256,
                   60,
                   {{kRun, 10}, {kRun, 20}, {kPause, 30}, {kRun, 40}, {kEnd, 50}},
                   {{10, 30}, {40, 50}},
                   {0},
                   0.0},
        // A pause with nothing running, and a second pause, open nothing.
        FigureCase{"PauseWithoutRun",
                   256,
                   60,
                   {{kPause, 5}, {kRun, 10}, {kPause, 20}, {kPause, 25}, {kReward, 12}},
                   {{10, 20}},
                   {1},
                   6.0},
        FigureCase{"NoFeedback", 256, 90, {{kReward, 1}, {kReward, 61}}, {}, {1, 1}, std::nullopt},
        // Rewards after the last sample still get their minute.
        FigureCase{"RewardsPastTheEnd", 256, 30, {{kRun, 0}, {kReward, 130}}, {{0, 30}}, {0, 0, 1}, 2.0},
        // 250 samples a second: 90 s of samples is 22500, not 23040.
        FigureCase{"ClockRate250", 250, 90, {{kRun, 45}, {kReward, 50}}, {{45, 90}}, {1, 0}, 60 / 45.0},
        // A run after the last sample: its period is empty, not negative.
        FigureCase{"RunAfterTheEnd", 256, 10, {{kRun, 20}}, {{20, 20}}, {0}, std::nullopt},
        FigureCase{"Empty", 256, 0, {}, {}, {0}, std::nullopt}),
    [](const testing::TestParamInfo<FigureCase>& p) { return std::string(p.param.name); });

TEST(SessionFigures, EventsAreTakenInTimeOrderNotFileOrder) {
  // The pause is written before the run it ends; by time the run comes first.
  auto b = recording(256, 60, {{kPause, 30}, {kRun, 10}});
  const Session s = read(b);
  EXPECT_EQ(s.periods, (std::vector<FeedbackPeriod>{{10, 30}}));
}

TEST(SessionFigures, MarksAreTextMarksPlainMarksAndTextEvents) {
  auto b = recording(256, 60, {{ActionKind::mark, 3}, {kRun, 4}, {kReward, 5}});
  // Written after the events above but out of time order; the marks must come back sorted as 1, 3
  // and 7 seconds. The run and the reward are events too, but no marks.
  b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), ticks(7), "Eyes closed");
  b.text_record(rawfile::make_code(ActionGroup::event, rawfile::plain_text_mark, 0), ticks(1), "Start");
  b.key_record(rawfile::make_code(ActionGroup::misc, ActionKind::key, 0), ticks(2), 0x71, 0);  // a key is no mark
  const Session s = read(b);
  EXPECT_EQ(s.figures.marks, 3u);
  ASSERT_EQ(s.marks.size(), 3u);
  EXPECT_EQ(s.marks[0].text, "Start");
  EXPECT_DOUBLE_EQ(s.marks[1].time, 3);
  EXPECT_EQ(s.marks[2].text, "Eyes closed");
}

TEST(SessionFigures, ThresholdsPerStreamInTimeOrderSortedByStream) {
  auto b = recording(256, 60, {});
  const auto set = [&](unsigned stream, double seconds, double value) {
    b.double_record(rawfile::make_code(ActionGroup::threshold, ActionKind::set, stream), ticks(seconds), value);
  };
  set(3, 10, 7.5);
  set(1, 20, 4);
  set(3, 5, 9);  // earlier than the first one of stream 3: it is its first
  set(3, 30, 2.25);
  set(3, 40, 8);
  // Settings of other groups, and threshold keys, are no threshold settings.
  b.double_record(rawfile::make_code(ActionGroup::low_frequency, ActionKind::set, 1), ticks(1), 100);
  b.key_record(rawfile::make_code(ActionGroup::threshold, ActionKind::key, 1), ticks(2), 0x71, 0);
  const Session s = read(b);
  EXPECT_EQ(s.figures.thresholds, (std::vector<ThresholdFigures>{{1, 4, 4, 4, 4}, {3, 9, 8, 2.25, 9}}));
  ASSERT_EQ(s.thresholds.size(), 2u);
  ASSERT_EQ(s.thresholds[1].steps.size(), 4u);
  EXPECT_DOUBLE_EQ(s.thresholds[1].steps[0].time, 5);
  EXPECT_DOUBLE_EQ(s.thresholds[1].steps[3].value, 8);
  // The band's edges are kept the same way, each group apart.
  ASSERT_EQ(s.low_edges.size(), 1u);
  EXPECT_EQ(s.low_edges[0].stream, 1u);
  EXPECT_DOUBLE_EQ(s.low_edges[0].steps[0].value, 100);
  EXPECT_TRUE(s.high_edges.empty());
  EXPECT_EQ(of_stream(s.thresholds, 3), &s.thresholds[1]);
  EXPECT_EQ(of_stream(s.thresholds, 2), nullptr);
}

TEST(SessionFigures, StartFileAndClient) {
  const Session s = read(recording(256, 1, {}));
  EXPECT_EQ(s.figures.start, "2024-03-01T10:05:07");
  EXPECT_EQ(s.figures.file, "x.RAW");
  EXPECT_EQ(s.client_code, "AB123");
  EXPECT_EQ(s.client_name, "Ann Brown");

  auto no_date = recording(256, 1, {});
  // Without a date the time of day alone makes no start, so the figure stays empty.
  no_date.date(0u);
  EXPECT_EQ(read(no_date).figures.start, std::nullopt);
}

TEST(SessionFigures, RefusedRecordingsNameFileAndCause) {
  const auto zero_rate = recording(0, 0, {{kRun, 1}}).build();
  auto s = read_session(common::as_bytes(zero_rate.bytes), "zero.RAW");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.outcome.message(), "zero.RAW: CLOCKRATE at byte 114 is 0, so the recording has no length in seconds");
  EXPECT_EQ(s.outcome.at, rawfile::raw_offsets::CLOCKRATE);

  // A control block pointing past the end of the file.
  auto cut = recording(256, 1, {{kRun, 1}}).build();
  cut.poke_u32(cut.control_blocks.back() + 4, static_cast<std::uint32_t>(cut.bytes.size() + 64));
  s = read_session(common::as_bytes(cut.bytes), "cut.RAW");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.outcome.status, common::ReadStatus::truncated);
  EXPECT_EQ(s.outcome.at, cut.bytes.size());
  EXPECT_EQ(s.outcome.file, "cut.RAW");

  // A control record cut by the end of the file: figures up to the block before it, with
  // the warning.
  auto short_end = recording(256, 1, {{kRun, 1}}).build();
  short_end.bytes.resize(short_end.records.back() + 4);
  s = read_session(common::as_bytes(short_end.bytes), "short.RAW");
  ASSERT_TRUE(s) << s.outcome.message();
  ASSERT_EQ(s->figures.warnings.size(), 1u);
  EXPECT_EQ(s->figures.warnings[0].status, common::ReadStatus::truncated);
  EXPECT_EQ(s->figures.warnings[0].at, short_end.control_blocks.back());
  EXPECT_EQ(s->figures.warnings[0].file, "short.RAW");

  test::TempDir dir;
  s = read_session(dir / "missing.RAW");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.outcome.status, common::ReadStatus::cannot_open);
  EXPECT_NE(s.outcome.message().find("missing.RAW"), std::string::npos);
}

}  // namespace
}  // namespace pravex::session
