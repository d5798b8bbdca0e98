// The EEG's figures of a session, on recordings made here: sines on 0.5 Hz bins, so each
// band's amplitude is known exactly (a periodic Hann window spreads such a sine over its
// own bin and the two beside it only, and the density over them sums to its mean square).
#include "analysis/brain_figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/bytes.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "session/session_figures.hpp"
#include "signal/channel_values.hpp"

namespace pravex::analysis {
namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

constexpr double kScale = 0.01;  // uV per stored step
constexpr unsigned kRate = 256;

struct Sine {
  double hz;
  double uv;  // peak
};

// One channel of `seconds` s carrying the sines, plus the given control records.
struct Made {
  rawfile::RecordingBuilder b{110};
  explicit Made(double seconds, std::vector<Sine> sines, std::vector<std::pair<double, std::vector<Sine>>> later = {}) {
    b.rate(kRate);
    auto h = rawfile::RecordingBuilder::default_channel();
    h.SCALEFACTOR = kScale;
    const std::size_t ch = b.add_channel(h);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double v = 0;
      const auto& now = !later.empty() && t >= later.front().first ? later.front().second : sines;
      for (const Sine& s : now) v += s.uv * std::sin(2 * std::numbers::pi * s.hz * t);
      samples[i] = static_cast<std::int16_t>(std::lround(v / kScale));
    }
    b.channel_samples(ch, samples, 4096);
  }
  static std::uint32_t ticks(double s) { return static_cast<std::uint32_t>(std::lround(s * 256)); }
  Made& run(double s) {
    return b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), ticks(s), 0), *this;
  }
  Made& pause(double s) {
    return b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), ticks(s), 0), *this;
  }
  Made& band(double s, unsigned stream, double lo, double hi) {
    b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, stream), ticks(s), lo);
    b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, stream), ticks(s), hi);
    return *this;
  }
  Made& threshold(double s, unsigned stream, double v) {
    return b.double_record(make_code(ActionGroup::threshold, ActionKind::set, stream), ticks(s), v), *this;
  }
  Made& mark(double s, const char* text) {
    return b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), ticks(s), text), *this;
  }
  BrainFigures figures(const BrainOptions& options = {}) const {
    const auto built = b.build();
    const auto bytes = common::as_bytes(built.bytes);
    auto signals = signal::read_signals(bytes, "made.RAW");
    auto session = session::read_session(bytes, "made.RAW");
    EXPECT_TRUE(signals) << signals.outcome.message();
    EXPECT_TRUE(session) << session.outcome.message();
    auto f = brain_figures(*signals, *session, options);
    EXPECT_TRUE(f) << f.outcome.message();
    return f ? *f.value : BrainFigures{};
  }
};

artifacts::ArtifactSpan span(std::int64_t from, std::int64_t to, std::optional<std::size_t> channel) {
  artifacts::ArtifactSpan s;
  s.from = from;
  s.to = to;
  s.channel = channel;
  return s;
}

double rms(double peak) { return peak / std::sqrt(2.0); }

std::size_t band_index(const char* name) {
  for (std::size_t i = 0; i < std::size(kClassicBands); ++i)
    if (std::string(kClassicBands[i].name) == name) return i;
  return 99;
}

TEST(BrainFigures, ClassicBandsAndThetaBetaOverTheFeedbackTime) {
  Made m(120, {{6, 30}, {10, 20}, {17, 10}});
  m.band(0, 0, 12, 15).threshold(0, 0, 5).run(20).pause(100);
  const BrainFigures f = m.figures();
  ASSERT_EQ(f.spectral.size(), 1u);
  const SpectralFigures& c = f.spectral[0];
  EXPECT_EQ(c.segments, 79u);  // 2 s segments every second, wholly inside [20, 100)
  EXPECT_NEAR(*c.bands[band_index("alpha")], rms(20), 1e-3);
  EXPECT_NEAR(*c.bands[band_index("theta")], rms(30), 1e-3);
  EXPECT_NEAR(*c.bands[band_index("beta")], rms(10), 1e-3);
  EXPECT_NEAR(*c.bands[band_index("smr")], 0, 1e-2);
  EXPECT_NEAR(*c.theta_beta_ratio, 9, 1e-3);  // theta power / beta 13-21 Hz power
  EXPECT_DOUBLE_EQ(f.excluded_percent, 0);
}

TEST(BrainFigures, StreamBandInForceAtTheFirstFeedbackWindowAndItsChanges) {
  Made m(120, {{13, 8}});
  m.band(0, 0, 12, 15).threshold(0, 0, 4).run(10).band(70, 0, 8, 11).threshold(80, 0, 7).pause(110);
  const BrainFigures f = m.figures();
  ASSERT_EQ(f.streams.size(), 1u);
  const StreamFigures& s = f.streams[0];
  EXPECT_EQ(*s.low, 12);
  EXPECT_EQ(*s.high, 15);
  EXPECT_EQ(s.changes, 1u);
  EXPECT_EQ(*s.threshold_first, 4);
  EXPECT_EQ(*s.threshold_last, 7);
  // 12-15 Hz holds the sine until 70 s (above 4), 8-11 Hz nothing after: below 4 and 7.
  ASSERT_TRUE(s.percent_above);
  EXPECT_GT(*s.percent_above, 50);
  EXPECT_LT(*s.percent_above, 70);
}

TEST(BrainFigures, TableOfSessionShapes) {
  // A stream without a threshold: amplitudes, but nothing above or below.
  {
    Made m(90, {{13, 8}});
    m.band(0, 0, 12, 15).run(5).pause(85);
    const BrainFigures f = m.figures();
    ASSERT_EQ(f.streams.size(), 1u);
    EXPECT_NEAR(*f.streams[0].mean_amplitude, rms(8), 1e-2);
    EXPECT_FALSE(f.streams[0].percent_above);
    EXPECT_FALSE(f.streams[0].threshold_first);
  }
  // Everything excluded: no figure, and the share says so.
  {
    Made m(90, {{13, 8}});
    m.band(0, 0, 12, 15).threshold(0, 0, 1).run(5).pause(85);
    BrainOptions o;
    o.excluded = {span(0, 90 * 256, std::nullopt)};
    const BrainFigures f = m.figures(o);
    EXPECT_FALSE(f.streams[0].mean_amplitude);
    EXPECT_FALSE(f.streams[0].percent_above);
    EXPECT_EQ(f.spectral[0].segments, 0u);
    EXPECT_FALSE(f.spectral[0].bands[band_index("smr")]);
    EXPECT_DOUBLE_EQ(f.excluded_seconds, 90);
    EXPECT_DOUBLE_EQ(f.excluded_percent, 100);
  }
  // No feedback: no stream figure, no spectral figure, no resting baselines.
  {
    Made m(90, {{13, 8}});
    m.band(0, 0, 12, 15).threshold(0, 0, 1);
    const BrainFigures f = m.figures();
    EXPECT_FALSE(f.streams[0].mean_amplitude);
    EXPECT_EQ(f.spectral[0].segments, 0u);
    EXPECT_TRUE(f.baselines.empty());
  }
  // Resting stretches shorter than 30 s are no baselines; 30 s and more are.
  {
    Made m(120, {{10, 10}});
    m.run(29).pause(100);
    EXPECT_TRUE(m.figures().baselines.empty());
    Made n(140, {{10, 10}});
    n.run(30).pause(100);
    const BrainFigures f = n.figures();
    ASSERT_EQ(f.baselines.size(), 2u);
    EXPECT_EQ(f.baselines[0].kind, "pre");
    EXPECT_EQ(f.baselines[1].kind, "post");
    EXPECT_DOUBLE_EQ(f.baselines[1].from, 100);
    EXPECT_DOUBLE_EQ(f.baselines[1].to, 140);
    EXPECT_NEAR(*f.baselines[0].channels[0].bands[band_index("alpha")], rms(10), 1e-3);
  }
}

TEST(BrainFigures, EyesClosedStretchesShowAlphaReactivity) {
  // Alpha of 5 uV, 25 uV while the eyes are closed (40-70 s).
  Made m(150, {{10, 5}}, {{40, {{10, 25}}}});
  m.run(0).mark(40, "Eyes closed").mark(70, "eyes open again").mark(100, "eyes closed").pause(150);
  const BrainFigures f = m.figures();
  ASSERT_EQ(f.baselines.size(), 2u);
  EXPECT_EQ(f.baselines[0].kind, "eyes_closed");
  EXPECT_DOUBLE_EQ(f.baselines[0].from, 40);
  EXPECT_DOUBLE_EQ(f.baselines[0].to, 70);
  EXPECT_FALSE(f.baselines[0].open_ended);
  EXPECT_NEAR(*f.baselines[0].channels[0].bands[band_index("alpha")], rms(25), 1e-3);
  // Closed again without a later "eyes open": to the end of the recording, said so.
  EXPECT_TRUE(f.baselines[1].open_ended);
  EXPECT_DOUBLE_EQ(f.baselines[1].to, 150);
}

// A span of one channel leaves that channel's figures without it and the others whole.
TEST(BrainFigures, ASpanOfOneChannelLeavesOnlyThatChannelsSegmentsOut) {
  Made m(60, {{10, 10}});
  m.run(0).pause(60);
  const auto second = m.b.add_channel([] {
    auto h = rawfile::RecordingBuilder::default_channel();
    h.SCALEFACTOR = kScale;
    return h;
  }());
  std::vector<std::int16_t> samples(60 * kRate);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(10 / kScale * std::sin(2 * std::numbers::pi * 10 * i / kRate)));
  m.b.channel_samples(second, samples, 4096);
  BrainOptions o;
  o.excluded = {span(10 * 256, 20 * 256, std::size_t{1})};
  const BrainFigures f = m.figures(o);
  ASSERT_EQ(f.spectral.size(), 2u);
  EXPECT_EQ(f.spectral[0].segments, 59u);
  EXPECT_EQ(f.spectral[1].segments, 59u - 11u);  // segments starting 9 s .. 19 s touch [10, 20)
  EXPECT_NEAR(*f.spectral[1].bands[band_index("alpha")], rms(10), 1e-3);
  EXPECT_DOUBLE_EQ(f.excluded_seconds, 10);
}

}  // namespace
}  // namespace pravex::analysis
