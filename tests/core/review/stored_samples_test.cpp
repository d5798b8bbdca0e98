// A channel's samples read where they lie in the recording's bytes, and the pyramid over
// them built later, stretch by stretch: every way of reading gives the samples the copying
// reader gives, and every state of the pyramid gives the same minima and maxima.
#include "review/stored_samples.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rawfile/channel_data.hpp"
#include "rawfile/recording_builder.hpp"
#include "review/trace_columns.hpp"

namespace pravex::review {
namespace {

using rawfile::RecordingBuilder;

std::vector<std::int16_t> wave(std::size_t n) {
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(9000 * std::sin(0.013 * static_cast<double>(i)) +
                                                 (i % 97 == 0 ? 20000 : 0) - static_cast<double>(i % 13) * 31));
  return s;
}

common::ByteView bytes_of(const std::string& bytes) { return common::as_bytes(bytes); }

// Blocks as a recording may hold them: of one size with a short last, of sizes that
// differ (one empty, one of a single sample), and under the rescale rule.
struct Layout {
  const char* name;
  std::vector<std::size_t> blocks;  // samples per block; empty: 256 a block
  bool rescale;
};

TEST(StoredSamples, GiveTheSamplesTheCopyingReaderGives) {
  const std::vector<std::int16_t> samples = wave(3000);
  const Layout layouts[] = {
      {"even blocks, short last", {}, false},
      {"uneven blocks", {3, 256, 0, 1, 700, 1040, 1000}, false},
      {"rescale rule", {100, 900, 2000}, true},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    RecordingBuilder b(110);
    if (layout.rescale) b.extension().FILLER = "PB=422p rest";
    const auto ch = b.add_channel();
    b.channel(ch).DEVICETYPE = 1;
    if (layout.blocks.empty()) {
      b.channel_samples(ch, samples, 256);
    } else {
      std::size_t at = 0;
      for (const std::size_t n : layout.blocks) {
        b.data_block(ch, std::span(samples).subspan(at, n));
        at += n;
      }
    }
    const auto file = b.build();
    const auto want = rawfile::rawreadsamples(bytes_of(file.bytes), 0);
    ASSERT_TRUE(want.ok());
    ASSERT_EQ(want.samples.size(), samples.size());
    const StoredSamples stored(bytes_of(file.bytes), rawfile::rawsampleblocks(bytes_of(file.bytes), 0));
    ASSERT_EQ(stored.size(), samples.size());
    EXPECT_EQ(stored.shift(), layout.rescale ? 3 : 0);
    for (std::size_t i = 0; i < stored.size(); ++i) ASSERT_EQ(stored[i], want.samples[i]) << i;
    for (const auto& [a, b2] :
         {std::pair<std::size_t, std::size_t>{0, 3000}, {2, 5}, {255, 258}, {259, 1960}, {2999, 3000}}) {
      std::vector<std::int16_t> part(b2 - a);
      stored.copy(a, b2, part.data());
      EXPECT_EQ(part, std::vector<std::int16_t>(want.samples.begin() + a, want.samples.begin() + b2))
          << a << ".." << b2;
      std::size_t runs = 0;
      stored.for_each_run(a, b2, [&](const std::byte*, std::size_t n) { runs += n; });
      EXPECT_EQ(runs, b2 - a);
    }
  }
}

TEST(StoredSamples, AChannelWithoutDataGivesItsCause) {
  RecordingBuilder b(110);
  b.add_channel();
  const auto file = b.build();
  EXPECT_EQ(rawfile::rawsampleblocks(bytes_of(file.bytes), 0).status, rawfile::ChannelReadStatus::no_data);
  EXPECT_EQ(rawfile::rawsampleblocks(bytes_of(file.bytes), 1).status, rawfile::ChannelReadStatus::bad_channel);
}

// A pyramid built in no order, stretch by stretch, answers at every step as a plain scan
// of the values (rounded to float, as it holds them) does, and draws the same points.
TEST(TraceColumnsLater, EveryStateOfThePyramidGivesTheSameAnswer) {
  const std::size_t n = 3 * TraceColumns::kStretch + 1234;
  const StoredSamples stored = StoredSamples::copy_of(wave(n));
  for (const double scale : {0.06904, -0.5}) {
    SCOPED_TRACE(scale);
    TraceColumns columns(stored, scale, TraceColumns::later);
    ASSERT_EQ(columns.stretch_count(), 4u);
    const std::vector<std::pair<std::size_t, std::size_t>> ranges = {
        {0, n},      {1, 17},    {65530, 65545}, {10, 200000},
        {131072, n}, {n - 5, n}, {70000, 70016}, {0, TraceColumns::kStretch},
    };
    std::vector<TracePoint> first_points;
    columns.points(0, static_cast<double>(n), 900, first_points);
    for (const std::size_t built : {std::size_t{99}, std::size_t{2}, std::size_t{0}, std::size_t{3}, std::size_t{1}}) {
      if (built != 99) columns.build_stretch(built);
      for (const auto& [a, b] : ranges) {
        double want_lo = INFINITY, want_hi = -INFINITY;
        // A range may reach past the samples (10..200000): the pyramid answers for those there.
        for (std::size_t i = a; i < std::min(b, n); ++i) {
          want_lo = std::min(want_lo, static_cast<double>(static_cast<float>(stored[i] * scale)));
          want_hi = std::max(want_hi, static_cast<double>(static_cast<float>(stored[i] * scale)));
        }
        double lo = 0, hi = 0;
        columns.min_max(a, b, lo, hi);
        EXPECT_EQ(lo, want_lo) << "built " << built << ", " << a << ".." << b;
        EXPECT_EQ(hi, want_hi) << "built " << built << ", " << a << ".." << b;
      }
      std::vector<TracePoint> points;
      columns.points(0, static_cast<double>(n), 900, points);
      ASSERT_EQ(points.size(), first_points.size());
      for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i].value, first_points[i].value) << i;
    }
    EXPECT_TRUE(columns.complete());
    EXPECT_EQ(columns.built_prefix(), n);
  }
}

TEST(TraceColumnsLater, BuiltPrefixStopsAtTheFirstGap) {
  const StoredSamples stored = StoredSamples::copy_of(wave(2 * TraceColumns::kStretch + 10));
  TraceColumns columns(stored, 1.0, TraceColumns::later);
  EXPECT_EQ(columns.built_prefix(), 0u);
  columns.build_stretch(1);
  EXPECT_EQ(columns.built_prefix(), 0u);
  EXPECT_EQ(columns.stretches_built(), 1u);
  columns.build_stretch(0);
  EXPECT_EQ(columns.built_prefix(), 2 * TraceColumns::kStretch);
  columns.build_stretch(2);
  EXPECT_EQ(columns.built_prefix(), stored.size());
  EXPECT_TRUE(columns.complete());
}

}  // namespace
}  // namespace pravex::review
