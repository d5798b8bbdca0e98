/*
 * Checks band_amplitudes on recordings built in memory from a table of cases. Each is read back
 * both as signals and as a session, and the windows' amplitudes, their above-threshold flags and
 * the summary figures are compared with what a SciPy peer computes from the same samples, settings
 * and feedback periods. The remaining tests do without the peer and cover excluded spans, which
 * channel a stream uses, and when a stream is refused, left out or given a note.
 */
#include "signal/bands.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "scipy_peer.hpp"

namespace pravex::signal {
namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;
using rawfile::RecordingBuilder;

// A logged change of a band edge or threshold; it holds from its time until the next one of the
// same group.
struct Setting {
  double seconds;
  double value;
};

struct Period {
  double start, end;
};

// The channel's own rate is clock / divisor, so clock 512 with divisor 2 gives 256 Hz, and the
// sample count is seconds times that rate. All settings go to stream 0.
struct BandsCase {
  const char* name;
  std::uint16_t clock;
  std::uint8_t divisor;
  double seconds;
  std::vector<Setting> low, high, threshold;
  std::vector<Period> feedback;  // a run event at start, a pause at end
};

constexpr double kScale = 0.05;

// Action records are stamped in 1/256 s whatever the clock rate, so this must not use the case's
// clock. Rounding takes 61.3 s (15692.8 ticks) to 15693, which reads back as about 61.3008 s,
// while the peer gets 61.3; a setting must therefore not change that close to a time at which a
// window looks it up.
std::uint32_t ticks(double seconds) { return static_cast<std::uint32_t>(std::llround(seconds * 256)); }

// The recording of a case: stream 0 on channel 0, its samples the test signal in steps of kScale.
struct Made {
  std::string bytes;
  std::vector<double> values;  // what the review shows: samples times the scale factor
};

// Writes the samples first, then the settings by group and last the feedback events, so the
// records are not in time order in the file; readers have to order them by time. The seed picks
// the test signal, so the same case and seed give the same recording.
Made make(const BandsCase& c, unsigned seed) {
  RecordingBuilder b;
  b.rate(c.clock).date(2024, 3, 1).client("AB123", "Ann Brown");
  auto header = RecordingBuilder::default_channel();
  header.RATEDIVISOR = c.divisor;
  header.SCALEFACTOR = kScale;
  const double rate = static_cast<double>(c.clock) / c.divisor;
  const std::vector<double> x = test::test_signal(static_cast<std::size_t>(c.seconds * rate), rate, seed);
  Made m;
  std::vector<std::int16_t> samples;
  // The peer must see the quantised values, not the signal they came from, or rounding would count
  // as a difference. With steps of 0.05, 1.23 is stored as 25 (24.6 rounded) and handed to the
  // peer as 1.25.
  for (const double v : x) {
    samples.push_back(static_cast<std::int16_t>(std::lround(v / kScale)));
    m.values.push_back(samples.back() * kScale);
  }
  b.channel_samples(b.add_channel(header), samples, 1024);
  for (const Setting& s : c.low)
    b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, 0), ticks(s.seconds), s.value);
  for (const Setting& s : c.high)
    b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, 0), ticks(s.seconds), s.value);
  for (const Setting& s : c.threshold)
    b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), ticks(s.seconds), s.value);
  // A period is written as a run event and a pause event, which the session reader has to pair up
  // again. Periods must not overlap, since a second run while one is running opens nothing.
  for (const Period& p : c.feedback) {
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), ticks(p.start), 0);
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), ticks(p.end), 0);
  }
  m.bytes = b.build().bytes;
  return m;
}

// JSON has no NaN or infinity, so a setting that is not finite is sent as null and the peer can
// still see that a step was logged there.
nlohmann::json steps(const std::vector<Setting>& settings) {
  nlohmann::json out = nlohmann::json::array();
  for (const Setting& s : settings)
    out.push_back({s.seconds, std::isfinite(s.value) ? nlohmann::json(s.value) : nlohmann::json()});
  return out;
}

// Parses the same bytes twice, once for the samples and once for settings and events. If either
// read fails, its outcome is passed on, the signals' one first, so a caller's failed assertion
// shows the cause of the read and not an empty result.
common::Checked<RecordingBands> bands_of(const std::string& bytes, const BandsOptions& options = {}) {
  const auto signals = read_signals(common::as_bytes(bytes), "x.RAW");
  const auto session = session::read_session(common::as_bytes(bytes), "x.RAW");
  if (!signals || !session) return {std::nullopt, signals ? session.outcome : signals.outcome};
  return band_amplitudes(*signals, *session, options);
}

// Both sides must agree on whether there is a value before the values are compared; null stands
// for none. The ASSERT only leaves this helper, so the caller goes on to its next window or
// figure.
void expect_optional_near(const std::optional<double>& ours, const nlohmann::json& theirs, double tolerance,
                          const std::string& what) {
  ASSERT_EQ(ours.has_value(), !theirs.is_null()) << what;
  if (ours) {
    EXPECT_NEAR(*ours, theirs.get<double>(), tolerance) << what;
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The test signal's noise gives about 0.77 uV in a 3 Hz band at 256 Hz and its 10 Hz wave
// about 14 uV: the thresholds sit where windows fall on both sides.
const std::vector<BandsCase> kCases = {
    {"256 Hz, band and threshold from the start", 256, 1, 130, {{0, 12}}, {{0, 15}}, {{0, 0.75}}, {{0, 125}}},
    {"128 Hz", 128, 1, 70, {{0, 8}}, {{0, 12}}, {{0, 14.1}}, {{3, 60}}},
    {"250 Hz: bins 0.5 Hz apart, edges on bins", 250, 1, 65, {{0, 7.5}}, {{0, 12.5}}, {{0, 14.1}}, {{0, 65}}},
    {"512 Hz", 512, 1, 30, {{0, 22}}, {{0, 30}}, {{0, 0.9}}, {{2, 28}}},
    {"clock 512, rate divisor 2", 512, 2, 70, {{0, 4}}, {{0, 7}}, {{0, 0.75}}, {{0, 66}}},
    {"edges and threshold change mid-session",
     256,
     1,
     150,
     {{0, 12}, {40, 13}, {90, 11.5}},
     {{0, 15}, {61.3, 18}},
     {{0, 0.75}, {30, 0.7}, {100, 0.85}},
     {{0, 50}, {70, 140}}},
    {"threshold logged before the band", 256, 1, 70, {{20, 9}}, {{25, 11}}, {{0, 14}, {45, 14.2}}, {{10, 70}}},
    {"stream without a threshold", 256, 1, 40, {{0, 4}}, {{0, 7}}, {}, {{0, 40}}},
    {"non-finite settings are passed over",
     256,
     1,
     70,
     {{0, 12}, {20, kNaN}},
     {{0, 15}},
     {{5, kNaN}, {30, 0.75}},
     {{0, 70}}},
    {"windows outside feedback are not counted",
     256,
     1,
     130,
     {{0, 12}},
     {{0, 15}},
     {{0, 0.75}},
     {{10, 20}, {65.5, 66}, {100, 110}}},
};

// Works in two passes: the first builds every recording and collects one request for the peer, the
// second runs our code and compares. The peer's answers are matched to the cases by position, so
// both loops must keep the order of kCases.
TEST(Bands, AmplitudesAndFiguresEqualTheSpectrogramRoute) {
  PRAVEX_NEEDS_SCIPY();
  nlohmann::json in = nlohmann::json::array();
  std::vector<Made> made;
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const BandsCase& c = kCases[i];
    made.push_back(make(c, static_cast<unsigned>(i)));
    nlohmann::json periods = nlohmann::json::array();
    for (const Period& p : c.feedback) periods.push_back({p.start, p.end});
    // The count of minutes is rounded up, so 130 s gives 3 with the last one partial. Taking off
    // 1e-9 keeps a length of whole minutes from gaining an extra one through floating-point error
    // in the division.
    in.push_back({{"op", "bands"},
                  {"x", made.back().values},
                  {"fs", static_cast<double>(c.clock) / c.divisor},
                  {"low", steps(c.low)},
                  {"high", steps(c.high)},
                  {"threshold", steps(c.threshold)},
                  {"periods", periods},
                  {"minutes", static_cast<int>(std::ceil(c.seconds / 60 - 1e-9))}});
  }
  const nlohmann::json r = test::scipy(in);
  ASSERT_EQ(r.size(), kCases.size());
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    const auto ours = bands_of(made[i].bytes);
    ASSERT_TRUE(ours) << ours.outcome.message();
    ASSERT_EQ(ours->streams.size(), 1u);
    const StreamBands& s = ours->streams[0];
    const nlohmann::json& p = r[i];
    EXPECT_EQ(s.channel, 0u);
    EXPECT_DOUBLE_EQ(s.rate, static_cast<double>(kCases[i].clock) / kCases[i].divisor);
    ASSERT_EQ(s.times.size(), p["times"].size());
    // The amplitude tolerance is relative to the largest amplitude of the stream, since small
    // values carry the rounding error of the whole spectrum. Windows without an amplitude count as
    // 0 here.
    double peak = 0;
    for (const auto& a : s.amplitude) peak = std::max(peak, a.value_or(0));
    for (std::size_t w = 0; w < s.times.size(); ++w) {
      const std::string at = "window " + std::to_string(w);
      EXPECT_NEAR(s.times[w], p["times"][w].get<double>(), 1e-9) << at;
      // The edges are looked up and not computed, so they must match exactly. A difference means
      // that a window took another step than the peer did.
      EXPECT_EQ(s.low[w], p["low"][w].get<double>()) << at;
      EXPECT_EQ(s.high[w], p["high"][w].get<double>()) << at;
      expect_optional_near(s.amplitude[w], p["amplitude"][w], 1e-9 * peak, at);
      // This has to be an ASSERT on the presence of both flags, because the comparison below reads
      // the peer's value as a bool, which throws on null.
      ASSERT_EQ(s.above[w].has_value(), !p["above"][w].is_null()) << at;
      if (s.above[w]) {
        EXPECT_EQ(*s.above[w], p["above"][w].get<bool>()) << at;
      }
    }
    expect_optional_near(s.mean_amplitude, p["mean"], 1e-9 * peak, "mean");
    expect_optional_near(s.percent_above, p["percent"], 1e-9, "percent");
    ASSERT_EQ(s.percent_above_by_minute.size(), p["by_minute"].size());
    for (std::size_t m = 0; m < s.percent_above_by_minute.size(); ++m)
      expect_optional_near(s.percent_above_by_minute[m], p["by_minute"][m], 1e-9, "minute " + std::to_string(m));
  }
}

// Case 5 with seed 5 is the same recording that the peer comparison builds for it. If all its
// windows fell on one side of the threshold, the two sides could agree on the flags without
// comparing amplitudes properly.
TEST(Bands, SomeWindowsAboveAndSomeBelowSoTheComparisonMeansSomething) {
  const auto ours = bands_of(make(kCases[5], 5).bytes);
  ASSERT_TRUE(ours);
  std::size_t above = 0, below = 0;
  // A window that was not judged selects `below` but adds 0, so only real verdicts are counted.
  for (const auto& a : ours->streams[0].above) (a && *a ? above : below) += a ? 1 : 0;
  EXPECT_GT(above, 10u);
  EXPECT_GT(below, 10u);
}

TEST(Bands, WindowsTouchingAnExcludedSpanAreNotJudged) {
  const Made m = make(kCases[0], 0);
  BandsOptions o;
  // Windows are 2 s long and start 1 s apart, so a span of half a second still takes out two of
  // them.
  o.excluded = {{30.0, 30.5}};
  const auto plain = bands_of(m.bytes);
  const auto excluded = bands_of(m.bytes, o);
  ASSERT_TRUE(plain && excluded);
  const StreamBands& a = plain->streams[0];
  const StreamBands& b = excluded->streams[0];
  std::size_t left_out = 0;
  for (std::size_t w = 0; w < a.times.size(); ++w) {
    // Window w covers [w, w + 2) s: windows 29 and 30 touch [30, 30.5).
    const bool touches = w == 29 || w == 30;
    EXPECT_EQ(b.excluded[w], touches) << w;
    EXPECT_EQ(b.above[w].has_value(), !touches) << w;
    // Exclusion affects the judging only: the amplitude of an excluded window is still computed
    // and stays the same to the last bit. The mean leaves such windows out, which is why it
    // differs below.
    EXPECT_EQ(a.amplitude[w], b.amplitude[w]) << w;
    left_out += touches;
  }
  EXPECT_EQ(left_out, 2u);
  EXPECT_NE(a.mean_amplitude, b.mean_amplitude);
}

// Three channels, the middle one without samples; streams 0, 1 and 2 each with a band.
std::string three_channels() {
  // All three streams get the same band of 8 to 12 Hz at time 0, so differences between them can
  // come only from the channel they use. The middle channel is added without samples to force a
  // fallback for stream 1.
  RecordingBuilder b;
  b.rate(256);
  const std::vector<double> x = test::test_signal(256 * 10, 256, 1);
  std::vector<std::int16_t> samples;
  for (const double v : x) samples.push_back(static_cast<std::int16_t>(std::lround(v * 10)));
  b.channel_samples(b.add_channel(), samples);
  b.add_channel();
  b.channel_samples(b.add_channel(), samples);
  for (unsigned s = 0; s < 3; ++s) {
    b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, s), 0, 8);
    b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, s), 0, 12);
  }
  b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 3), 0, 5);  // stream 3 has no band
  return b.build().bytes;
}

TEST(Bands, EachStreamOnItsOwnChannelElseTheFirstWithSamplesUnlessChosen) {
  const std::string bytes = three_channels();
  const auto plain = bands_of(bytes);
  ASSERT_TRUE(plain) << plain.outcome.message();
  ASSERT_EQ(plain->streams.size(), 3u);
  EXPECT_EQ(plain->streams[0].channel, 0u);
  EXPECT_EQ(plain->streams[1].channel, 0u);  // channel 1 has no samples
  EXPECT_EQ(plain->streams[2].channel, 2u);
  ASSERT_EQ(plain->notes.size(), 1u);
  EXPECT_EQ(plain->notes[0], "stream 3 left out: it logs no Low Freq setting, so it has no band");

  // Stream 1 would fall back to channel 0 and stream 0 would use its own; both are now sent to
  // channel 2. As the bands are equal, stream 0 must then give the amplitudes stream 2 had by
  // default.
  BandsOptions o;
  o.stream_channel[1] = 2;
  o.stream_channel[0] = 2;
  const auto chosen = bands_of(bytes, o);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->streams[0].channel, 2u);
  EXPECT_EQ(chosen->streams[1].channel, 2u);
  EXPECT_EQ(chosen->streams[0].amplitude, plain->streams[2].amplitude);
}

// A channel asked for by the caller is never silently replaced, unlike the default choice: the
// whole call fails. Options count channels from 0 but the messages count from 1, so 5 is reported
// as channel 6 and 1 as channel 2. Streams are counted from 0 in both.
TEST(Bands, AChosenChannelThatIsMissingOrEmptyIsRefused) {
  const std::string bytes = three_channels();
  BandsOptions o;
  o.stream_channel[0] = 5;
  const auto missing = bands_of(bytes, o);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.outcome.message(), "x.RAW: stream 0 is to use channel 6, but the recording has 3 channels");
  o.stream_channel[0] = 1;
  const auto empty = bands_of(bytes, o);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.outcome.message(), "x.RAW: stream 0 is to use channel 2, but it has no samples");
}

TEST(Bands, AChannelShorterThanAWindowAndABandWithoutABinAreNamed) {
  // 1.5 s at 256 Hz is 384 samples, while a window of 2 s needs 512. The call still succeeds, with
  // no streams and one note.
  BandsCase shortest{"", 256, 1, 1.5, {{0, 12}}, {{0, 15}}, {{0, 6}}, {{0, 1}}};
  const auto short_one = bands_of(make(shortest, 1).bytes);
  ASSERT_TRUE(short_one);
  EXPECT_TRUE(short_one->streams.empty());
  ASSERT_EQ(short_one->notes.size(), 1u);
  EXPECT_EQ(short_one->notes[0], "stream 0 left out: channel 1 holds 1.5 s, less than one window of 2 s");

  // Bins at 12.0 and 12.5 Hz leave nothing between 12.1 and 12.4 Hz. When the lower edge moves to
  // 12 Hz at 5 s, the bin at 12.0 Hz falls inside the band, as the edge itself counts.
  BandsCase narrow{"", 256, 1, 10, {{0, 12.1}, {5, 12}}, {{0, 12.4}}, {{0, 6}}, {{0, 10}}};
  const auto no_bin = bands_of(make(narrow, 1).bytes);
  ASSERT_TRUE(no_bin);
  ASSERT_EQ(no_bin->notes.size(), 1u);
  EXPECT_EQ(no_bin->notes[0],
            "stream 0: the band 12.1 Hz to 12.4 Hz in force at 1 s holds no frequency bin (bins lie 0.5 Hz apart); "
            "its windows have no amplitude");
  // Unlike the short channel above, the stream is kept: only the windows under the binless band
  // lack an amplitude, and without one they get no verdict on the threshold either.
  const StreamBands& s = no_bin->streams[0];
  EXPECT_FALSE(s.amplitude[0]);
  EXPECT_FALSE(s.above[0]);
  EXPECT_TRUE(s.amplitude.back());  // from 5 s on the band starts on the bin at 12 Hz
}

}  // namespace
}  // namespace pravex::signal
