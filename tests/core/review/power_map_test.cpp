// The overview's spectrogram: where a rhythm is in time and frequency, the colour scale,
// the column step of a long session, and a computation stopped half way.
#include "review/power_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/band_recording.hpp"

namespace pravex::review {
namespace {

std::size_t peak_row(const Spectrogram& g, std::size_t column) {
  std::size_t best = 0;
  for (std::size_t j = 0; j < g.rows(); ++j)
    if (g.at(column, j) > g.at(column, best)) best = j;
  return best;
}

TEST(Spectrogram, FollowsARhythmThroughTheSession) {
  // 30 s of 10 Hz, then 30 s of 20 Hz.
  std::vector<std::int16_t> samples = test::sine_samples({{20, 10}}, 30);
  const auto later = test::sine_samples({{20, 20}}, 30);
  samples.insert(samples.end(), later.begin(), later.end());
  const auto g = channel_spectrogram(samples, test::kBandScale, 256, {});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->columns, 59u);  // 2 s segments starting every second
  EXPECT_DOUBLE_EQ(g->step_seconds, 1.0);
  EXPECT_DOUBLE_EQ(g->frequencies.front(), 1.0);
  EXPECT_DOUBLE_EQ(g->frequencies.back(), 40.0);
  EXPECT_EQ(g->rows(), 79u);
  EXPECT_DOUBLE_EQ(g->frequencies[peak_row(*g, 10)], 10.0);
  EXPECT_DOUBLE_EQ(g->frequencies[peak_row(*g, 45)], 20.0);
  EXPECT_DOUBLE_EQ(g->time_of(10), 11.0);
  EXPECT_LT(g->low_db, g->high_db);
}

TEST(Spectrogram, LongSessionsTakeLongerSteps) {
  const auto samples = test::sine_samples({{20, 10}}, 120);
  SpectrogramOptions o;
  o.max_columns = 30;
  const auto g = channel_spectrogram(samples, test::kBandScale, 256, o);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->step_seconds, 4.0);
  EXPECT_EQ(g->columns, 30u);
  EXPECT_EQ(g->db.size(), g->columns * g->rows());
}

TEST(Spectrogram, NothingWhenTooShortOrStopped) {
  const auto samples = test::sine_samples({{20, 10}}, 60);
  EXPECT_FALSE(channel_spectrogram(std::span(samples).first(300), test::kBandScale, 256, {}));
  int calls = 0;
  EXPECT_FALSE(channel_spectrogram(samples, test::kBandScale, 256, {}, [&](double) { return ++calls < 1; }));
  std::vector<double> seen;
  EXPECT_TRUE(channel_spectrogram(samples, test::kBandScale, 256, {}, [&](double d) {
    seen.push_back(d);
    return true;
  }));
  ASSERT_FALSE(seen.empty());
  EXPECT_DOUBLE_EQ(seen.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace
}  // namespace pravex::review
