/*
 * Checks the Welch spectrum estimate against SciPy's on the same made-up signals, and checks the
 * lengths it refuses and how it rounds. The comparing tests build signals from fixed seeds, run
 * welch on them, and hand the same values and segment length in samples to scipy as JSON. Power is
 * compared within a billionth of the spectrum's peak, so near-empty bins are not held to their own
 * tiny size. The last two tests need no Python.
 */
#include "signal/welch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scipy_peer.hpp"

namespace pravex::signal {
namespace {

using test::max_difference;
using test::scipy;
using test::test_signal;

struct WelchCase {
  double rate;
  double seconds;  // of signal
  double segment;  // seconds
};

TEST(Welch, SpectraEqualScipyAtEveryRate) {
  PRAVEX_NEEDS_SCIPY();
  // 0.3 s at 250 Hz gives an odd segment of 75 samples; 2 s of signal with a 2 s segment leaves
  // exactly one segment.
  const std::vector<WelchCase> cases = {
      {128, 30, 2}, {250, 20, 2}, {256, 20, 2}, {512, 10, 2}, {256, 10, 0.5}, {250, 7, 0.3}, {256, 2, 2},
  };
  nlohmann::json in = nlohmann::json::array();
  std::vector<std::vector<double>> signals;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const WelchCase& c = cases[i];
    signals.push_back(test_signal(static_cast<std::size_t>(c.seconds * c.rate), c.rate, static_cast<unsigned>(i)));
    in.push_back(
        {{"op", "welch"}, {"x", signals.back()}, {"fs", c.rate}, {"nperseg", segment_length(c.segment, c.rate)}});
  }
  const nlohmann::json r = scipy(in);
  // scipy returns an empty array when it fails, so stop here before r[i] is read.
  ASSERT_EQ(r.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].rate) + " Hz, segment " + std::to_string(cases[i].segment));
    WelchOptions o;
    o.segment_seconds = cases[i].segment;
    const auto s = welch(signals[i], cases[i].rate, o);
    ASSERT_TRUE(s) << s.outcome.sentence;
    const double peak = *std::max_element(s->psd.begin(), s->psd.end());
    EXPECT_LE(max_difference(s->psd, r[i]["psd"]), 1e-9 * peak);
    EXPECT_LE(max_difference(s->frequencies, r[i]["f"]), 1e-9);
    EXPECT_EQ(s->skipped, 0u);
  }
}

TEST(Welch, SegmentsTouchingAnExcludedSpanAreLeftOutOfTheMean) {
  PRAVEX_NEEDS_SCIPY();
  const double rate = 256;
  std::vector<double> x = test_signal(20 * 256, rate, 3);
  for (std::size_t i = 10 * 256; i < 11 * 256; ++i) x[i] += 5000.0;  // a burst in [10, 11) s
  WelchOptions o;
  o.start_seconds = 100.0;  // the values start at 100 s of the recording
  // Spans are in recording time: 110 s is 10 s into the values, where the burst starts. The second
  // span lies past their end at 120 s and must skip nothing.
  const std::vector<TimeSpan> spans = {{110.0, 111.0}, {200.0, 300.0}};
  o.excluded = spans;
  const auto s = welch(x, rate, o);
  ASSERT_TRUE(s);
  // Segment k covers [k, k + 2) s of the values: 9 and 10 touch the burst; 8 ends at its start.
  EXPECT_EQ(s->skipped, 2u);
  // 20 s hold 19 two-second segments starting a second apart, less the 2 skipped.
  EXPECT_EQ(s->segments, 17u);
  const nlohmann::json r = scipy(nlohmann::json::array(
      {{{"op", "welch"}, {"x", x}, {"fs", rate}, {"nperseg", 512}, {"skip", nlohmann::json{9, 10}}}}));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LE(max_difference(s->psd, r[0]["psd"]), 1e-9 * *std::max_element(s->psd.begin(), s->psd.end()));
}

TEST(Welch, ASegmentLongerThanTheValuesOrUnderTwoSamplesIsRefused) {
  const std::vector<double> x(300, 1.0);
  WelchOptions o;
  const auto longer = welch(x, 256, o);
  ASSERT_FALSE(longer);
  EXPECT_EQ(longer.outcome.sentence,
            "the segment of 2 s (512 samples) is longer than the 300 samples given (1.171875 s)");
  // 0.001 s at 256 Hz is 0.256 samples, which rounds to 0.
  o.segment_seconds = 0.001;
  const auto tiny = welch(x, 256, o);
  ASSERT_FALSE(tiny);
  EXPECT_EQ(tiny.outcome.sentence, "the segment of 0.001 s (0 samples) has fewer than 2 samples");
}

TEST(Welch, SegmentLengthRoundsHalvesToEvenAsPythonDoes) {
  EXPECT_EQ(segment_length(2, 250), 500u);
  EXPECT_EQ(segment_length(0.05, 250), 12u);  // 12.5
  EXPECT_EQ(segment_length(0.5, 125), 62u);   // 62.5
  // Rounds up to the even 64, so plain truncation would fail here, as rounding halves up would
  // above.
  EXPECT_EQ(segment_length(0.5, 127), 64u);   // 63.5
}

}  // namespace
}  // namespace pravex::signal
