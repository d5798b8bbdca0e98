// The review's channels through the display filters: the values are the core zero-phase
// filter's to within a stored step, hum and drift go, only the chosen channel is filtered
// when one is named, a stop from the progress call returns nothing, and the filtered
// traces hold no more than the raw ones.
#include "review/filtered_traces.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "review/review_bands.hpp"
#include "signal/filtfilt.hpp"
#include "support/filtered_review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::review {
namespace {

class FilteredTracesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::filtered_review_recording().write(dir_ / "hum.RAW");
    auto loaded = load_review(dir_ / "hum.RAW");
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    r_ = std::move(*loaded.value);
  }
  std::vector<double> values(std::size_t c) const {
    std::vector<double> v;
    for (std::size_t i = 0; i < r_.channels[c]->size(); ++i) v.push_back(r_.channels[c]->value(i));
    return v;
  }
  // The largest |value| of a channel's columns between two seconds.
  static double peak(const TraceColumns& columns, double from, double to) {
    double lo = 0, hi = 0;
    columns.min_max(static_cast<std::size_t>(from * 256), static_cast<std::size_t>(to * 256), lo, hi);
    return std::max(std::abs(lo), std::abs(hi));
  }

  test::TempDir dir_;
  ReviewRecording r_;
};

TEST_F(FilteredTracesTest, ValuesAreTheCoreFiltersAndHumAndDriftGo) {
  DisplayFilters f;
  f.cutoffs.highpass = 1.0;
  f.cutoffs.notch = 50.0;
  const auto done = filter_traces(r_, f, 2, {});
  ASSERT_TRUE(done);
  const signal::Cascade cascade = signal::design(f.cutoffs, 256.0);
  for (std::size_t c = 0; c < 2; ++c) {
    ASSERT_TRUE(done->channels[c]);
    const FilteredChannel& ch = *done->channels[c];
    const std::vector<double> want = signal::filtfilt(cascade, 256.0, values(c));
    double worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(ch.columns.value(i) - want[i]));
    EXPECT_LE(worst, ch.scale / 2 + 1e-9) << "channel " << c;
  }
  // C3 held 20 + 5 uV of rhythm under 40 uV of hum; Cz 20 uV on a 300 uV drift.
  EXPECT_GT(peak(r_.channels[0]->columns, 10, 50), 55);
  EXPECT_LT(peak(done->channels[0]->columns, 10, 50), 27);
  EXPECT_GT(peak(r_.channels[1]->columns, 10, 50), 250);
  EXPECT_LT(peak(done->channels[1]->columns, 10, 50), 22);
  EXPECT_EQ(&done->columns(r_, 0), &done->channels[0]->columns);
}

TEST_F(FilteredTracesTest, OneChannelNamedIsTheOnlyOneFiltered) {
  DisplayFilters f;
  f.cutoffs.notch = 50.0;
  f.channel = 1;
  std::vector<std::pair<std::size_t, std::size_t>> calls;
  const auto done = filter_traces(r_, f, 1, [&](std::size_t n, std::size_t total) {
    calls.emplace_back(n, total);
    return true;
  });
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->channels[0]);
  EXPECT_TRUE(done->channels[1]);
  EXPECT_EQ(&done->columns(r_, 0), &r_.channels[0]->columns);  // drawn raw
  EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}}));
  // A stop asked for returns nothing.
  f.channel.reset();
  EXPECT_FALSE(filter_traces(r_, f, 1, [](std::size_t, std::size_t) { return false; }));
}

TEST(FilteredChannel, KeepsTheRawStepUnlessTheFilteredValuesNeedACoarserOne) {
  // A square wave at the edge of 16 bits: a low-pass rings beyond it, and the ringing is kept, not clipped.
  std::vector<std::int16_t> square(4096);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 512) % 2 ? 32000 : -32000;
  const double scale = 0.05;
  signal::FilterCutoffs lp;
  lp.lowpass = 15.0;
  const signal::Cascade c = signal::design(lp, 256.0);
  const auto ch = filter_channel(square, scale, c, 256.0);
  std::vector<double> x;
  for (const auto s : square) x.push_back(s * scale);
  const std::vector<double> want = signal::filtfilt(c, 256.0, x);
  double peak = 0, worst = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    peak = std::max(peak, std::abs(want[i]));
    worst = std::max(worst, std::abs(ch->columns.value(i) - want[i]));
  }
  ASSERT_GT(peak, 32000 * scale);
  EXPECT_GT(ch->scale, scale);
  EXPECT_LE(worst, ch->scale / 2 + 1e-9);
  // A quiet channel keeps its own step.
  std::vector<std::int16_t> quiet(2048);
  for (std::size_t i = 0; i < quiet.size(); ++i)
    quiet[i] = static_cast<std::int16_t>(std::lround(400 * std::sin(2 * std::numbers::pi * 10 * i / 256.0)));
  EXPECT_EQ(filter_channel(quiet, scale, c, 256.0)->scale, scale);
  // Samples and pyramid: no more than the raw channel's.
  EXPECT_LE(ch->bytes(), square.size() * sizeof(std::int16_t) * 3 / 2);
}

TEST_F(FilteredTracesTest, BandStripWindowsAreTheCoresAndThePageShareFollowsTheThreshold) {
  const auto s = session::read_session(dir_ / "hum.RAW");
  ASSERT_TRUE(s) << s.outcome.message();
  const auto bands = review_bands(r_, *s, 1);
  ASSERT_TRUE(bands) << bands.outcome.message();
  const auto core = signal::band_amplitudes(dir_ / "hum.RAW", {});
  ASSERT_TRUE(core);
  ASSERT_EQ(bands->streams.size(), 1u);
  ASSERT_EQ(core->streams.size(), 1u);
  EXPECT_EQ(bands->streams[0].times, core->streams[0].times);
  EXPECT_EQ(bands->streams[0].amplitude, core->streams[0].amplitude);
  EXPECT_EQ(bands->streams[0].threshold, core->streams[0].threshold);
  // 5 uV of 13 Hz: about 3.5 uV RMS, above 2 uV, below 5 uV from 0:20, above 3 uV from 0:40.
  const signal::StreamBands& b = bands->streams[0];
  const std::pair<std::pair<double, double>, std::optional<double>> cases[] = {
      {{3, 18}, 100.0}, {{22, 38}, 0.0}, {{42, 57}, 100.0}, {{15, 24}, 50.0}, {{70, 80}, std::nullopt}};
  for (const auto& [page, share] : cases)
    EXPECT_EQ(percent_above_between(b, page.first, page.second), share) << page.first << " to " << page.second;
}

}  // namespace
}  // namespace pravex::review
