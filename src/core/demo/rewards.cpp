// Where the demo's suite gives rewards: the rule a feedback loop applies to the EEG it has
// just seen.  Every quarter second of a feedback period, the band amplitude of stream 0
// over the last 2 s (the band and threshold in force then) is compared with its threshold;
// above it a reward is given, unless the last one was less than a second before.

#include <cmath>

#include "demo/parts.hpp"
#include "signal/welch.hpp"

namespace pravex::demo::detail {

namespace {

constexpr double kWindowSeconds = 2.0;
constexpr double kCheckEvery = 0.25;
constexpr double kSpacing = 1.0;

}  // namespace

std::vector<double> reward_times(std::span<const double> values, double rate, const SessionCourse& course) {
  std::vector<double> rewards;
  const auto window = signal::segment_length(kWindowSeconds, rate);
  const StreamSettings& stream = course.streams.front();
  signal::SegmentPsd psd(window, rate);
  std::vector<double> density(psd.bins());
  double last = -1e9;
  for (const Span& period : course.feedback) {
    for (double t = period.from + kCheckEvery; t < period.to; t += kCheckEvery) {
      const auto end = static_cast<std::size_t>(std::lround(t * rate));
      if (end < window || end > values.size() || t - last < kSpacing) continue;
      psd.density(values.data() + (end - window), density.data(), false);
      const auto amplitude =
          signal::band_amplitude(density, rate, window, in_force(stream.low, t), in_force(stream.high, t));
      if (amplitude && *amplitude > in_force(stream.threshold, t)) {
        rewards.push_back(t);
        last = t;
      }
    }
  }
  return rewards;
}

}  // namespace pravex::demo::detail
