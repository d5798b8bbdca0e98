// The range window's arithmetic, without a window.
#include "review/range_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rawfile/action_code.hpp"
#include "review/trace_columns.hpp"

namespace pravex::review {
namespace {

// Heights add up as n bands plus n + 1 gaps: 1 * 200 + 2 * 40 = 280 for one trace, 2 * 100 + 3 *
// 20 = 260 for two. A trace's band is given as bottom, top and middle.
TEST(RangeMath, BandsForOneAndTwoTraces) {
  const BandGeometry one = band_geometry(1);
  EXPECT_EQ(one, (BandGeometry{1, 200, 40, 280}));
  EXPECT_EQ(trace_band(one, 0), (TraceBand{40, 240, 140}));
  // 23040 / 280 is 82.28, cut to 82; the division by the number of traces changes nothing for one
  // trace.
  EXPECT_EQ(marker_half_width(23040, one), 82);

  const BandGeometry two = band_geometry(2);
  EXPECT_EQ(two, (BandGeometry{2, 100, 20, 260}));
  // Trace 0 is the upper one: its bottom is 20 + 100 + 20 = 140, above the lower band and two
  // gaps. The last trace starts one gap above zero.
  EXPECT_EQ(trace_band(two, 0), (TraceBand{140, 240, 190}));
  EXPECT_EQ(trace_band(two, 1), (TraceBand{20, 120, 70}));
  // 23040 / 260 = 88, then / 2.
  EXPECT_EQ(marker_half_width(23040, two), 44);

  // Three traces: whole-number steps all the way (66, 13, 3*66 + 4*13 = 250).
  const BandGeometry three = band_geometry(3);
  EXPECT_EQ(three, (BandGeometry{3, 66, 13, 250}));
  // The last of three starts at the gap of 13, ends at 13 + 66 = 79, and has its middle at 13 + 33
  // = 46.
  EXPECT_EQ(trace_band(three, 2), (TraceBand{13, 79, 46}));
}

TEST(RangeMath, BandsThatCannotHaveHeight) {
  // No traces at all gets the geometry of one, so the heights are never divided by zero.
  EXPECT_EQ(band_geometry(0), band_geometry(1));
  // With 500 traces both 200 / 500 and 40 / 500 are 0 in whole numbers, so the total height is 0
  // too.
  const BandGeometry many = band_geometry(500);
  EXPECT_EQ(many.total_height, 0);
  EXPECT_EQ(marker_half_width(1'000'000, many), 0);  // no division by a zero height
  EXPECT_EQ(marker_half_width(0, band_geometry(1)), 0);
}

// Start and width come in as percent of the length and go out in samples. A start slider position
// is given only when the start had to be pulled back; otherwise it stays empty. For 33/70 the
// width is 7000, so a start of 3300 would end at 10300; it becomes 3000 and the slider 30.
TEST(RangeMath, SliderViewSnapsAndHasAFloor) {
  const std::uint64_t l = 10000;
  struct Case {
    double start, width;
    double view_start, view_width;
    std::optional<int> slider;
  };
  const Case cases[] = {
      {0, 100, 0, 10000, std::nullopt},
      {80, 50, 5000, 5000, 50},  // pulled back so the view ends at L
      {50, 50, 5000, 5000, std::nullopt},
      {0, 0, 0, 10, std::nullopt},  // width 0 is raised to 0.1 percent
      {100, 0, 9990, 10, 99},       // 100 * 9990 / 10000 = 99.9, truncated
      {33, 70, 3000, 7000, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "/" << c.width);
    const View v = slider_view(l, c.start, c.width);
    EXPECT_DOUBLE_EQ(v.start, c.view_start);
    EXPECT_DOUBLE_EQ(v.width, c.view_width);
    // Comparing the optionals also checks that a view which just fits, such as 50/50, sends no
    // slider position.
    EXPECT_EQ(v.start_slider, c.slider);
  }
  // A recording of no length never divides by it.
  const View empty = slider_view(0, 80, 50);
  EXPECT_EQ(empty.start, 0);
  EXPECT_EQ(empty.width, 0);
  EXPECT_FALSE(empty.start_slider);
}

// The axis ends one second and 59 samples after the recording, in minutes. At 256 Hz that is 15675
// / 15360, about 1.02. The 59 is in samples at either rate, while the second follows the clock.
TEST(RangeMath, MinuteAxis) {
  EXPECT_DOUBLE_EQ(minutes_axis_end(60 * 256, *events::event_clock(256)), (60.0 * 256 + 256 + 59) / (60.0 * 256));
  EXPECT_DOUBLE_EQ(minutes_axis_end(60 * 128, *events::event_clock(128)), (60.0 * 128 + 128 + 59) / (60.0 * 128));
}

TEST(RangeMath, ClickRules) {
  struct Case {
    const char* name;
    double left, right;
    int button;
    double x;
    double want_left, want_right;
  };
  const Case cases[] = {
      {"left inside", 0, 1000, 0, 300, 300, 1000},
      {"right inside", 300, 1000, 1, 600, 300, 600},
      {"left right of the end", 200, 600, 0, 800, 600, 800},
      {"right left of the beginning", 200, 600, 1, 100, 100, 200},
      {"left before 0", 200, 600, 0, -50, 0, 600},
      {"right past L", 200, 600, 1, 1200, 200, 1000},
      {"left past L swaps and clamps", 200, 600, 0, 1200, 600, 1000},
      {"right before 0 swaps and clamps", 200, 600, 1, -5, 0, 200},
      {"left on the end is no swap", 200, 600, 0, 600, 600, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection s{c.left, c.right, 0, 1000, 0, 0};
    click(s, c.button, c.x);
    EXPECT_DOUBLE_EQ(s.left, c.want_left);
    EXPECT_DOUBLE_EQ(s.right, c.want_right);
    // Every click marks the selection as modified, even one that lands exactly on the other edge.
    EXPECT_EQ(s.modified, 1);
  }
}

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so these inputs
// need handling before the cast. NaN becomes 0, and huge values keep their sign.
TEST(RangeMath, WholeSamplesTruncateTowardZero) {
  EXPECT_EQ(whole_sample(12.9), 12);
  EXPECT_EQ(whole_sample(-0.7), 0);
  EXPECT_EQ(whole_sample(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_GT(whole_sample(1e300), 0);
  EXPECT_LT(whole_sample(-1e300), 0);
}

using K = rawfile::ActionKind;
// Numbering looks at kind and time only, so the third member stays empty. The unary plus turns the
// kind into its number.
rawfile::RecordingEvent kind_at(K kind, std::uint32_t time) { return {+kind, time, std::nullopt}; }

TEST(RangeMath, PeriodNumbering) {
  const std::vector<rawfile::RecordingEvent> events = {
      kind_at(K::feedback_start, 1000), kind_at(K::reward, 1500), kind_at(K::feedback_pause, 3000),
      kind_at(K::feedback_start, 5000), kind_at(K::mark, 6000),   kind_at(K::feedback_pause, 9000)};
  // Each label sits midway between start and pause: (1000 + 3000) / 2 = 2000 and (5000 + 9000) / 2
  // = 7000. The reward and the mark in between neither close nor number a period.
  EXPECT_EQ(period_labels(events), (std::vector<PeriodLabel>{{1, 2000}, {2, 7000}}));

  // A pause without a start draws only its line; a start at 0 opens a period like any.
  const std::vector<rawfile::RecordingEvent> odd = {kind_at(K::feedback_pause, 500), kind_at(K::feedback_start, 0),
                                                    kind_at(K::feedback_pause, 301), kind_at(K::feedback_pause, 900),
                                                    kind_at(K::feedback_start, 1000)};
  // Events are paired in logged order, not by time. The pause at 301 closes the start at 0, with
  // the middle 150.5 cut to 150; the pause at 900 finds nothing open, and the start at 1000 is
  // never closed, so neither gets a label.
  EXPECT_EQ(period_labels(odd), (std::vector<PeriodLabel>{{1, 150}}));

  // A second start moves the open one; a pause logged before its start still lands between.
  const std::vector<rawfile::RecordingEvent> restarted = {
      kind_at(K::feedback_start, 100), kind_at(K::feedback_start, 400), kind_at(K::feedback_pause, 500),
      kind_at(K::feedback_start, 900), kind_at(K::feedback_pause, 895)};
  // The second period ends before it starts, and (900 + 895) / 2 = 897.5 is cut to 897. Halving an
  // unsigned difference instead would wrap around here.
  EXPECT_EQ(period_labels(restarted), (std::vector<PeriodLabel>{{1, 450}, {2, 897}}));
}

// The position is truncated first, then compared with the half width inclusively: 1082.9 becomes
// 1082, which is 82 away and visible, while 1083 is 83 away and not.
TEST(RangeMath, TextMarkVisibility) {
  EXPECT_TRUE(text_mark_visible(1000, 1082.9, 82));
  EXPECT_FALSE(text_mark_visible(1000, 1083, 82));
  EXPECT_TRUE(text_mark_visible(1000, 918.9, 82));  // 918 after truncation
  EXPECT_FALSE(text_mark_visible(1000, 917.9, 82));
  EXPECT_TRUE(text_mark_visible(5, 5.5, 0));
}

// The columns' minima and maxima against a plain scan, over odd lengths and ranges.
TEST(TraceColumns, MinMaxMatchesAPlainScan) {
  std::vector<double> values(1037);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(static_cast<double>(i) * 0.37) * (i % 7);
  // Values that are not finite must be passed over. The range 500..501 holds nothing else, so it
  // has to answer like an empty one.
  values[500] = std::numeric_limits<double>::quiet_NaN();
  values[501] = std::numeric_limits<double>::infinity();
  const TraceColumns columns(values);
  for (std::size_t a : {0u, 1u, 2u, 499u, 500u, 777u, 1036u}) {
    // The ends cover an empty range (b equal to a), very short ones, and one far past the last
    // value, which must be cut to the length.
    for (std::size_t b : {a, a + 1, a + 2, a + 3, a + 64, a + 333, std::size_t{1037}, std::size_t{5000}}) {
      if (b < a) continue;
      double lo = 0, hi = 0;
      columns.min_max(a, b, lo, hi);
      // Starting from inverted infinities also fixes the expected answer for a range without
      // finite values: low is +infinity and high is -infinity.
      double want_lo = std::numeric_limits<double>::infinity(), want_hi = -want_lo;
      for (std::size_t i = a; i < std::min(b, values.size()); ++i) {
        if (!std::isfinite(values[i])) continue;
        want_lo = std::min(want_lo, values[i]);
        want_hi = std::max(want_hi, values[i]);
      }
      SCOPED_TRACE(testing::Message() << a << ".." << b);
      // The columns hold floats, so the plain scan's doubles are rounded the same way before
      // comparing.
      EXPECT_FLOAT_EQ(static_cast<float>(lo), static_cast<float>(want_lo));
      EXPECT_FLOAT_EQ(static_cast<float>(hi), static_cast<float>(want_hi));
    }
  }
}

// Stored samples and their scale answer as their values would, whatever the scale's sign
// (a negative scale turns the samples' minimum into the values' maximum).
TEST(TraceColumns, SamplesWithAScaleAnswerAsTheirValues) {
  std::vector<std::int16_t> samples(1037);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::sin(static_cast<double>(i) * 0.37) * 3000.0 * (i % 7));
  // Both ends of the 16-bit range lie side by side, inside the range 299..302. At scale -0.5 the
  // lowest sample, -32768, must come out as the maximum, 16384.
  samples[300] = -32768;
  samples[301] = 32767;
  for (const double scale : {0.0732421875, -0.5, 0.0}) {
    std::vector<double> values(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) values[i] = samples[i] * scale;
    const StoredSamples stored = StoredSamples::copy_of(samples);
    const TraceColumns from_samples(stored, scale);
    const TraceColumns from_values(values);
    ASSERT_EQ(from_samples.size(), values.size());
    for (const auto& [a, b] :
         {std::pair<std::size_t, std::size_t>{0, 1037}, {3, 290}, {299, 302}, {17, 18}, {40, 1000}}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << a << ".." << b);
      double lo = 0, hi = 0, want_lo = 0, want_hi = 0;
      from_samples.min_max(a, b, lo, hi);
      from_values.min_max(a, b, want_lo, want_hi);
      // Exact equality can be asked for: with these scales each product fits a float without
      // rounding.
      EXPECT_EQ(lo, want_lo);
      EXPECT_EQ(hi, want_hi);
    }
    std::vector<TracePoint> got, want;
    from_samples.points(0, 1037, 100, got);
    from_values.points(0, 1037, 100, want);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].value, want[i].value) << i;
  }
}

TEST(TraceColumns, PointsFollowTheWidthNotTheLength) {
  std::vector<double> values(3'000'000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 1000);
  const TraceColumns columns(values);
  std::vector<TracePoint> out;
  columns.points(0, 3'000'000, 800, out);
  // Each of the 800 columns covers 3750 samples and gives two points, its minimum and then its
  // maximum. Since the values repeat every 1000 samples, each column finds both 0 and 999.
  EXPECT_EQ(out.size(), 1600u);
  EXPECT_EQ(out.front().value, 0);
  EXPECT_EQ(out[1].value, 999);
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].x, out[i].x);

  // Zoomed in: the samples themselves, one more on each side.
  columns.points(100, 200, 800, out);
  // Samples 99 to 201 inclusive make 103 points; the extra one on each side lets the line run to
  // the edges of the view.
  ASSERT_EQ(out.size(), 103u);
  EXPECT_EQ(out.front().x, 99);
  EXPECT_EQ(out.back().x, 201);
  EXPECT_EQ(out[1].value, 100);

  // A view past the end of a shorter trace draws what it has.
  columns.points(2'999'000, 3'100'000, 800, out);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.back().x, 3'000'000);
  TraceColumns none;
  // The vector still holds the previous call's points, so an empty trace has to clear it rather
  // than just add nothing.
  none.points(0, 100, 800, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace pravex::review
