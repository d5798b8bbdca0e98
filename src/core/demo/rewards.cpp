// Where the demo's suite gives rewards: the rule a feedback loop applies to the EEG it has
// just seen.  Every quarter second of a feedback period, the band amplitude of stream 0
// over the last 2 s (the band and threshold in force then) is compared with its threshold;
// above it a reward is given, unless the last one was less than a second before.

#include <cmath>

#include "demo/parts.hpp"

namespace pravex::demo::detail {

namespace {

constexpr double kWindowSeconds = 2.0;
constexpr double kCheckEvery = 0.25;
constexpr double kSpacing = 1.0;

// Band amplitude of one window: periodic Hann, mean removed, one-sided density summed
// over the bins lo..hi, root taken (uV RMS).
class BandAmplitude {
 public:
  BandAmplitude(std::size_t n, double rate) : n_(n), rate_(rate), hann_(n), cos_(n), sin_(n) {
    constexpr double kPi = 3.14159265358979323846;
    for (std::size_t i = 0; i < n; ++i) {
      const double a = 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
      hann_[i] = 0.5 - 0.5 * std::cos(a);
      cos_[i] = std::cos(a);
      sin_[i] = std::sin(a);
      w2_ += hann_[i] * hann_[i];
    }
  }
  double operator()(std::span<const double> x, double lo, double hi) {
    double mean = 0;
    for (const double v : x) mean += v;
    mean /= static_cast<double>(n_);
    std::vector<double> y(n_);
    for (std::size_t i = 0; i < n_; ++i) y[i] = (x[i] - mean) * hann_[i];
    const double df = rate_ / static_cast<double>(n_);
    double power = 0;
    for (std::size_t k = 1; k <= n_ / 2; ++k) {
      const double f = static_cast<double>(k) * df;
      if (f < lo - 1e-9 * df || f > hi + 1e-9 * df) continue;
      double re = 0, im = 0;
      for (std::size_t i = 0, j = 0; i < n_; ++i, j = (j + k) % n_) {
        re += y[i] * cos_[j];
        im -= y[i] * sin_[j];
      }
      power += (re * re + im * im) / (rate_ * w2_) * (k == n_ / 2 ? 1.0 : 2.0) * df;
    }
    return std::sqrt(power);
  }

 private:
  std::size_t n_;
  double rate_, w2_ = 0;
  std::vector<double> hann_, cos_, sin_;
};

}  // namespace

std::vector<double> reward_times(std::span<const double> values, double rate, const SessionCourse& course) {
  std::vector<double> rewards;
  const auto window = static_cast<std::size_t>(std::lround(kWindowSeconds * rate));
  const StreamSettings& stream = course.streams.front();
  BandAmplitude band_amplitude(window, rate);
  double last = -1e9;
  for (const Span& period : course.feedback) {
    for (double t = period.from + kCheckEvery; t < period.to; t += kCheckEvery) {
      const auto end = static_cast<std::size_t>(std::lround(t * rate));
      if (end < window || end > values.size() || t - last < kSpacing) continue;
      const double amplitude =
          band_amplitude(values.subspan(end - window, window), in_force(stream.low, t), in_force(stream.high, t));
      if (amplitude > in_force(stream.threshold, t)) {
        rewards.push_back(t);
        last = t;
      }
    }
  }
  return rewards;
}

}  // namespace pravex::demo::detail
