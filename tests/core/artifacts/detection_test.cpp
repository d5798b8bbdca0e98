// Detection on small recording made in the test: each fault a clinician knows (a blink-like
// step, a loose electrode's flat line, a muscle burst) must give one span at its place, and
// clean EEG none, whatever its offset.
#include "artifacts/detection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace pravex::artifacts {
namespace {

constexpr double kRate = 256.0;

// Alpha and theta with a little deterministic noise: EEG that is no artifact.
std::vector<double> clean(double seconds, double offset = 0) {
  std::vector<double> v(static_cast<std::size_t>(seconds * kRate));
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    state = state * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 2.0;
    v[i] = offset + 20 * std::sin(2 * std::numbers::pi * 10 * t) + 8 * std::sin(2 * std::numbers::pi * 6 * t) + noise;
  }
  return v;
}

void add_step(std::vector<double>& v, double from, double to, double height) {
  for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate); ++i) v[i] += height;
}
void flatten(std::vector<double>& v, double from, double to, double level) {
  for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate); ++i) v[i] = level;
}
void add_sine(std::vector<double>& v, double from, double to, double hz, double amplitude) {
  for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate); ++i)
    v[i] += amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
}

struct Expected {
  double from;
  double to;
  Cause cause;
};

struct Case {
  std::string name;
  std::vector<double> values;
  std::vector<Expected> spans;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"clean EEG", clean(30), {}});
  all.push_back({"clean EEG far from zero", clean(30, 500), {}});
  {
    // 0.3 s at 150 uV: the windows starting at 9.5 s and 10 s hold it beside their median.
    auto v = clean(30);
    add_step(v, 10.0, 10.3, 150);
    all.push_back({"blink-like step", v, {{9.5, 11.0, Cause::amplitude}}});
  }
  {
    // Two blinks 1 s apart: their windows overlap and make one span.
    auto v = clean(30);
    add_step(v, 10.0, 10.3, 150);
    add_step(v, 11.0, 11.3, -150);
    all.push_back({"two blinks close together", v, {{9.5, 12.0, Cause::amplitude}}});
  }
  {
    auto v = clean(30);
    flatten(v, 5.0, 8.0, 3.0);
    all.push_back({"flat line", v, {{5.0, 8.0, Cause::flat}}});
  }
  {
    // 40 uV at 30 Hz is 28 uV RMS; a window half inside holds half the power (20 uV RMS).
    auto v = clean(30);
    add_sine(v, 20.0, 22.0, 30, 40);
    all.push_back({"30 Hz burst", v, {{19.5, 22.5, Cause::muscle}}});
  }
  {
    auto v = clean(30);
    add_sine(v, 20.0, 22.0, 60, 40);  // above the muscle band
    all.push_back({"60 Hz mains is no muscle", v, {}});
  }
  return all;
}

TEST(Detection, FindsEachArtifactAtItsPlaceAndNothingInCleanEeg) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto found = detect_channel(c.values, kRate, 3, DetectionLimits{});
    ASSERT_EQ(found.size(), c.spans.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].from, ticks_of(c.spans[i].from));
      EXPECT_EQ(found[i].to, ticks_of(c.spans[i].to));
      EXPECT_EQ(found[i].cause, c.spans[i].cause);
      EXPECT_EQ(found[i].channel, std::optional<std::size_t>(3));
      EXPECT_EQ(found[i].source, Source::automatic);
    }
  }
}

TEST(Detection, LimitsAreTheUsersChoice) {
  auto v = clean(20);
  add_step(v, 10.0, 10.3, 150);
  DetectionLimits high;
  high.amplitude_uv = 200;
  EXPECT_TRUE(detect_channel(v, kRate, 0, high).empty());
  DetectionLimits low;
  low.muscle_uv = 1e9;
  low.amplitude_uv = 15;  // the clean signal's own 28 uV swings pass it everywhere
  const auto all = detect_channel(v, kRate, 0, low);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].from, 0);
  EXPECT_EQ(all[0].to, ticks_of(20.0));
  EXPECT_EQ(all[0].limit, 15);
}

TEST(Detection, ChannelShorterThanAWindowIsOneWindow) {
  std::vector<double> v(100, 0.0);  // under 1 s at 256 Hz, flat
  const auto found = detect_channel(v, kRate, 0, DetectionLimits{});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].cause, Cause::flat);
  EXPECT_EQ(found[0].to, 100);
  EXPECT_TRUE(detect_channel({}, kRate, 0, DetectionLimits{}).empty());
}

TEST(Detection, LowRateChannelGetsNoMuscleSpans) {
  std::vector<double> v(static_cast<std::size_t>(32 * 10));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 30 * std::sin(2 * std::numbers::pi * 3 * i / 32.0);
  EXPECT_TRUE(detect_channel(v, 32.0, 0, DetectionLimits{}).empty());  // the band lies above 16 Hz
}

TEST(Detection, LimitsProblems) {
  EXPECT_EQ(limits_problem(DetectionLimits{}), "");
  DetectionLimits l;
  l.amplitude_uv = 0;
  EXPECT_NE(limits_problem(l), "");
  l = {};
  l.muscle_high_hz = 10;
  EXPECT_NE(limits_problem(l), "");
  l = {};
  l.step_seconds = std::nan("");
  EXPECT_NE(limits_problem(l), "");
  EXPECT_EQ(limits_text(DetectionLimits{}), "amplitude > 100 uV, flat < 1 uV, muscle 20-45 Hz > 15 uV RMS");
}

}  // namespace
}  // namespace pravex::artifacts
