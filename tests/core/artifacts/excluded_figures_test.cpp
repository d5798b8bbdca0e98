// Leaving spans out changes a spectrum and the band figures exactly as the same
// computation over the remaining segments and windows does, and a span of another channel
// changes nothing.
#include "artifacts/excluded_figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace pravex::artifacts {
namespace {

constexpr double kRate = 256.0;

std::vector<double> eeg(double seconds) {
  std::vector<double> v(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    v[i] = 20 * std::sin(2 * std::numbers::pi * 10 * t) + 5 * std::sin(2 * std::numbers::pi * 21 * t + t * t);
  }
  for (std::size_t i = static_cast<std::size_t>(8 * kRate); i < static_cast<std::size_t>(8.3 * kRate); ++i)
    v[i] += 200;  // what the spans take out
  return v;
}

const std::vector<ArtifactSpan> kSpans = {
    {ticks_of(7.5), ticks_of(9.0), 0, Cause::amplitude, Source::accepted, 100, {}},
    {ticks_of(15.25), ticks_of(15.5), std::nullopt, Cause::marked, Source::manual, 0, {}},
    {ticks_of(2.0), ticks_of(5.0), 1, Cause::marked, Source::manual, 0, {}},  // another channel
};

bool touches(double from, double to) {
  for (const ArtifactSpan& s : kSpans)
    if ((!s.channel || *s.channel == 0) && from < seconds_of(s.to) && seconds_of(s.from) < to) return true;
  return false;
}

TEST(ExcludedFigures, SpectrumIsTheMeanOfTheRemainingSegments) {
  const std::vector<double> v = eeg(20);
  const auto with = spectrum_without(v, kRate, kSpans, 0, {});
  ASSERT_TRUE(with) << with.outcome.message();
  // By hand: 2 s segments every 1 s, those touching a span of channel 0 left out.
  signal::SegmentPsd psd(512, kRate);
  std::vector<double> sum(psd.bins(), 0.0);
  std::size_t used = 0, skipped = 0;
  for (std::size_t first = 0; first + 512 <= v.size(); first += 256) {
    const double from = static_cast<double>(first) / kRate;
    if (touches(from, from + 2.0)) {
      ++skipped;
      continue;
    }
    psd.density(v.data() + first, sum.data(), true);
    ++used;
  }
  EXPECT_EQ(with->segments, used);
  EXPECT_EQ(with->skipped, skipped);
  EXPECT_EQ(skipped, 3u + 2u);  // segments from 6, 7 and 8 s touch [7.5, 9); from 14 and 15 s [15.25, 15.5)
  ASSERT_EQ(with->psd.size(), sum.size());
  for (std::size_t k = 0; k < sum.size(); ++k) EXPECT_NEAR(with->psd[k], sum[k] / static_cast<double>(used), 1e-9);

  // The span of channel 1 alone leaves channel 0's spectrum whole.
  const auto other = spectrum_without(v, kRate, {kSpans[2]}, 0, {});
  const auto none = spectrum_without(v, kRate, {}, 0, {});
  ASSERT_TRUE(other && none);
  EXPECT_EQ(other->psd, none->psd);
  EXPECT_EQ(other->skipped, 0u);
}

TEST(ExcludedFigures, BandWindowsTouchingASpanOfTheirChannelAreNotJudged) {
  signal::SignalRecording r;
  r.clock_rate = 256;
  for (std::size_t c = 0; c < 2; ++c) {
    signal::SignalChannel ch;
    ch.index = c;
    ch.rate = kRate;
    ch.values = eeg(20);
    r.channels.push_back(ch);
  }
  session::Session s;
  s.figures.seconds = 20;
  s.periods = {{0.0, 20.0}};
  for (unsigned stream : {0u, 1u}) {
    s.low_edges.push_back({stream, {{0.0, 8.0}}});
    s.high_edges.push_back({stream, {{0.0, 12.0}}});
    s.thresholds.push_back({stream, {{0.0, 14.0}}});
  }
  const auto bands = bands_without(r, s, kSpans, {});
  ASSERT_TRUE(bands) << bands.outcome.message();
  ASSERT_EQ(bands->streams.size(), 2u);
  for (const signal::StreamBands& b : bands->streams) {
    SCOPED_TRACE("stream " + std::to_string(b.stream));
    double sum = 0;
    std::size_t kept = 0, above = 0;
    for (std::size_t i = 0; i < b.times.size(); ++i) {
      const double from = b.times[i] - 1.0;
      bool expect = false;
      for (const ArtifactSpan& sp : kSpans)
        if ((!sp.channel || *sp.channel == b.channel) && from < seconds_of(sp.to) && seconds_of(sp.from) < from + 2.0)
          expect = true;
      EXPECT_EQ(b.excluded[i], expect) << "window at " << b.times[i];
      if (expect) {
        EXPECT_FALSE(b.above[i].has_value());
        continue;
      }
      sum += *b.amplitude[i];
      ++kept;
      above += *b.above[i] ? 1 : 0;
    }
    ASSERT_TRUE(b.mean_amplitude && b.percent_above);
    EXPECT_NEAR(*b.mean_amplitude, sum / static_cast<double>(kept), 1e-12);
    EXPECT_NEAR(*b.percent_above, 100.0 * static_cast<double>(above) / static_cast<double>(kept), 1e-12);
  }
  // Each stream on its own channel: their excluded windows differ.
  EXPECT_NE(bands->streams[0].excluded, bands->streams[1].excluded);
}

}  // namespace
}  // namespace pravex::artifacts
