// The demo's EEG: what a clinician would recognise in a training session.  Each channel is
// a 1/f background with slow drift, an alpha rhythm by site that rises several-fold while
// the eyes are closed, and the band of its feedback stream held near the stream's logged
// threshold: above it while the client holds the rewarded state (stream 0), mostly below
// it for the inhibits.  Blinks (largest at the front), muscle at movement marks and, for
// some clients, mains hum lie on top, large enough where they are largest for the
// artifact detection's default limits to find them.  Amplitudes are set as band
// amplitudes, uV RMS.

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "demo/parts.hpp"

namespace pravex::demo::detail {

namespace {

constexpr double kRate = 256.0;
constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kBlock = 32;    // samples between updates of the slow parameters
constexpr double kPink = 30.0;        // background density A / f, uV^2/Hz times Hz
constexpr double kMuscleBand = 45.0;  // a muscle burst's 20-45 Hz band amplitude at weight 1, uV RMS

bool inside(const std::vector<Span>& spans, double t) {
  return std::any_of(spans.begin(), spans.end(), [t](const Span& s) { return s.from <= t && t < s.to; });
}

// How strongly a site shows each thing, by the letters of its name ("Pz-A1" is parietal).
struct SiteWeights {
  double alpha, blink, muscle;
};
SiteWeights weights_of(const std::string& site) {
  const std::string head = site.substr(0, 2);
  if (head == "Fp") return {0.25, 1.4, 0.9};
  switch (site.empty() ? ' ' : site[0]) {
    case 'O':
      return {1.0, 0.06, 0.6};
    case 'P':
      return {0.85, 0.12, 0.4};
    case 'C':
      return {0.6, 0.3, 0.5};
    case 'T':
      return {0.45, 0.2, 1.0};
    default:  // frontal
      return {0.3, 1.0, 0.8};
  }
}

// Power of the background in a band as the band amplitude sums it (bins lo..hi, 0.5 Hz apart).
double pink_power(double lo, double hi) {
  const double above_30 = (lo + hi) / 60.0;  // the fall above 30 Hz, at the band's centre
  return kPink * std::log((hi + 0.25) / std::max(0.25, lo - 0.25)) / (1 + above_30 * above_30);
}

// Share of a rhythm at `f` that falls into the band's bins.
double share_in_band(double f, double lo, double hi) {
  const double inside_by = std::min(f - lo, hi - f);
  return std::clamp(0.5 + inside_by, 0.0, 1.0);
}

// One rhythm whose frequency and amplitude change slowly: a rotating phasor.
struct Oscillator {
  double x = 1, y = 0, c = 1, s = 0;
  void tune(double hz) {
    const double w = 2 * kPi * hz / kRate;
    c = std::cos(w);
    s = std::sin(w);
    const double m = 1.0 / std::sqrt(x * x + y * y);
    x *= m;
    y *= m;
  }
  double step() {
    const double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return x;
  }
};

// A slow random level in [lo, hi], stepping towards a new goal now and then.
struct Wander {
  double value, goal;
  double advance(Rng& rng, double lo, double hi, double pull) {
    if (rng.chance(0.08)) goal = rng.between(lo, hi);
    value += pull * (goal - value);
    return value;
  }
};

std::array<double, 128> blink_shape() {
  // A blink: a fast rise over a tenth of a second, a slower fall; peak 1.
  std::array<double, 128> k{};
  const double tau = 0.055 * kRate;
  for (std::size_t i = 0; i < k.size(); ++i) {
    const double t = static_cast<double>(i) / tau;
    k[i] = t * t * std::exp(2.0 - t) / 4.0;
  }
  return k;
}

// The muscle burst's shaping: white noise less its slow part (a one-pole low pass at about
// 20 Hz), smoothed by a one-pole low pass at about 70 Hz.
constexpr double kMuscleSlow = 0.39, kMuscleSmooth = 0.82;

// The 20-45 Hz band amplitude (uV RMS, the detection's and the band figures' band) of that
// shaping driven by white noise uniform in [-1, 1], from its frequency response: a burst
// scaled by its inverse has the band amplitude asked for.
double muscle_band_gain() {
  double power = 0;
  constexpr double kStep = 0.25;  // Hz
  for (double f = 20; f <= 45; f += kStep) {
    const std::complex<double> z = std::polar(1.0, -2 * kPi * f / kRate);  // one sample's delay
    const auto low = [z](double a) { return a / (1.0 - (1.0 - a) * z); };
    power += std::norm((1.0 - low(kMuscleSlow)) * low(kMuscleSmooth)) * kStep;
  }
  // Uniform noise in [-1, 1] has variance 1/3, spread evenly over 0 .. 128 Hz.
  return std::sqrt(power / 3.0 / (kRate / 2));
}

std::vector<double> blink_times(const SessionCourse& course, double seconds, Rng& rng) {
  std::vector<double> times;
  for (double t = rng.between(0.5, 3.0); t < seconds - 1.0;) {
    if (!inside(course.eyes_closed, t)) times.push_back(t);
    // About 12 a minute while attending to feedback, 18 at rest.
    const bool feedback = inside(course.feedback, t);
    t += (feedback ? 2.0 : 1.3) - (feedback ? 3.0 : 2.0) * std::log(1.0 - rng.unit());
  }
  return times;
}

}  // namespace

std::vector<std::vector<double>> synthesize_eeg(const SessionPlan& plan, const SessionCourse& course, Rng& rng) {
  const std::size_t n = static_cast<std::size_t>(plan.seconds) * 256;
  const std::size_t channels = plan.sites.size();
  const double alpha_hz = rng.between(9.3, 10.8);
  const auto blinks = blink_times(course, plan.seconds, rng);
  static const auto kBlink = blink_shape();
  const double blink_size = rng.between(100.0, 150.0);  // at Fz, uV: most pass the amplitude limit
  std::vector<Span> muscle;
  for (const double m : course.movements) muscle.push_back({m - rng.between(0.5, 1.5), m + rng.between(1.0, 3.0)});

  std::vector<std::vector<double>> out(channels, std::vector<double>(n));
  for (std::size_t k = 0; k < channels; ++k) {
    Rng r = rng.split();
    std::vector<double>& v = out[k];
    const SiteWeights w = weights_of(plan.sites[k]);
    const StreamSettings& stream = course.streams[k];
    const bool rewarded = k == 0;

    // Mains hum repeats every 256 samples: 50 and 60 Hz make whole cycles in a second.
    std::array<double, 256> hum{};
    if (plan.mains_hz > 0) {
      const double a = r.between(3.0, 9.0), phase = r.between(0.0, 2 * kPi);
      for (std::size_t i = 0; i < hum.size(); ++i) {
        const double p = 2 * kPi * plan.mains_hz * static_cast<double>(i) / kRate + phase;
        hum[i] = a * std::sin(p) + 0.15 * a * std::sin(2 * p);
      }
    }

    Oscillator alpha, band;
    alpha.tune(alpha_hz);
    const double alpha_open = 5.0 * w.alpha * r.between(0.85, 1.15);  // uV RMS with the eyes open
    Wander wax{1.0, 1.0}, level{0.7, 0.7};
    double eyes = 1.0, held_target = 1.4;
    double excursion_until = -1;
    double drift = r.between(-20.0, 20.0), drift_goal = drift;
    double alpha_amp = alpha_open * std::sqrt(2.0), band_amp = 0;
    double pink0 = 0, pink1 = 0, pink2 = 0, fast = 0;

    for (std::size_t b0 = 0; b0 < n; b0 += kBlock) {
      const double t = static_cast<double>(b0) / kRate;
      // Alpha: waxing and waning, several times larger with the eyes closed.
      const double eyes_goal = inside(course.eyes_closed, t) ? 4.2 : 1.0;
      eyes += (eyes_goal > eyes ? 0.12 : 0.25) * (eyes_goal - eyes);
      const double next_alpha = alpha_open * std::sqrt(2.0) * eyes * wax.advance(r, 0.6, 1.4, 0.15);
      alpha.tune(alpha_hz + r.between(-0.15, 0.15));

      // The stream's band, as a multiple of the threshold in force.
      const double lo = in_force(stream.low, t), hi = in_force(stream.high, t);
      const double threshold = in_force(stream.threshold, t);
      double ratio;
      if (rewarded) {
        if (inside(course.held, t)) {
          if (level.goal < 1.0) held_target = r.between(1.25, 1.7);
          level.goal = held_target;
          ratio = level.advance(r, held_target * 0.9, held_target * 1.1, 0.25);
        } else {
          if (level.goal > 1.0) level.goal = r.between(0.5, 0.8);
          ratio = level.advance(r, 0.45, 0.85, 0.2);
        }
      } else {
        // Inhibits stay below their thresholds but for short excursions now and then.
        if (t >= excursion_until && r.chance(0.0012)) excursion_until = t + r.between(1.5, 4.0);
        ratio = t < excursion_until ? r.between(1.05, 1.3) : level.advance(r, 0.5, 0.88, 0.1);
      }
      const double centre = (lo + hi) / 2;
      band.tune(centre + r.between(-0.3, 0.3) * (hi - lo) / 2);
      const double others = pink_power(lo, hi) + alpha_open * alpha_open * share_in_band(alpha_hz, lo, hi);
      const double want = ratio * threshold;
      const double next_band = std::sqrt(2.0 * std::max(0.0, want * want - others));

      if ((b0 & 255) == 0) {
        if (r.chance(0.3)) drift_goal = std::clamp(drift + r.between(-25.0, 25.0), -60.0, 60.0);
      }
      const double next_drift = drift + 0.004 * (drift_goal - drift);

      const std::size_t end = std::min(n, b0 + kBlock);
      const double span = static_cast<double>(end - b0);
      for (std::size_t i = b0; i < end; ++i) {
        const double f = static_cast<double>(i - b0) / span;
        const auto bits = r.next();
        const double white =
            (static_cast<double>(bits & 0xffff) + static_cast<double>((bits >> 16) & 0xffff)) / 65536.0 - 1.0;
        // Three one-pole sections spaced over the decades make white noise fall as 1/f,
        pink0 = 0.99765 * pink0 + white * 0.0990460;
        pink1 = 0.96300 * pink1 + white * 0.2965164;
        pink2 = 0.57000 * pink2 + white * 1.0526913;
        // and a pole at about 30 Hz makes it fall faster above the beta band, as scalp EEG does.
        fast += 0.52 * (pink0 + pink1 + pink2 + white * 0.1848 - fast);
        v[i] = 12.5 * fast + (alpha_amp + f * (next_alpha - alpha_amp)) * alpha.step() +
               (band_amp + f * (next_band - band_amp)) * band.step() + drift + f * (next_drift - drift) + hum[i & 255];
      }
      alpha_amp = next_alpha;
      band_amp = next_band;
      drift = next_drift;
    }

    for (const double b : blinks) {
      const auto at = static_cast<std::size_t>(b * kRate);
      const double size = blink_size * w.blink * r.between(0.8, 1.2);
      for (std::size_t i = 0; i < kBlink.size() && at + i < n; ++i) v[at + i] += size * kBlink[i];
    }
    // Muscle: broadband 20 to 70 Hz, from white noise less its slow part, smoothed above.
    for (const Span& m : muscle) {
      const auto from = static_cast<std::size_t>(std::max(0.0, m.from) * kRate);
      const auto to = std::min(n, static_cast<std::size_t>(m.to * kRate));
      // Tensing the jaw or brow gives tens of uV RMS over 20-45 Hz at the scalp, most at
      // temporal and frontal sites: well over the detection's 15 uV at all but a few
      // parietal and occipital channels.
      static const double kGain = muscle_band_gain();
      const double size = kMuscleBand * w.muscle * r.between(0.7, 1.3) / kGain;
      double slow = 0, smooth = 0;
      for (std::size_t i = from; i < to; ++i) {
        const double white = r.between(-1.0, 1.0);
        slow += kMuscleSlow * (white - slow);
        smooth += kMuscleSmooth * ((white - slow) - smooth);
        const double edge = std::min({1.0, static_cast<double>(i - from) / 64.0, static_cast<double>(to - i) / 64.0});
        v[i] += size * edge * smooth;
      }
    }
  }
  return out;
}

}  // namespace pravex::demo::detail
