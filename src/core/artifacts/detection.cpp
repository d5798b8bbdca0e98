/*
 * Finds suspect stretches of each channel by sliding a window over its samples and testing
 * amplitude, flatness and muscle band against the limits. detect shares the channels out among
 * threads, each running detect_channel, and gathers the results once all have ended. Window
 * positions are samples until a span is made, then ticks of the event clock. The spans come out
 * with source automatic, as suggestions.
 */
#include "artifacts/detection.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

#include "common/platform.hpp"
#include "common/text.hpp"
#include "events/event_clock.hpp"
#include "signal/welch.hpp"

namespace pravex::artifacts {

namespace {

// At least 1, since a step of 0 samples would keep the window loop from ever advancing.
std::size_t samples_of(double seconds, double rate) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(seconds * rate)));
}

std::int64_t tick_of_sample(std::size_t sample, double rate) {
  return static_cast<std::int64_t>(std::llround(events::EventClock{rate}.tick_of_sample(static_cast<double>(sample))));
}

// The band amplitude of the muscle band over windows of one length: the band figures'
// rule (signal::band_amplitude) on the density of a single segment.
class MuscleBand {
 public:
  // Leaves psd_ empty when the window is under 2 samples or the band starts at or above half the
  // rate: at 60 Hz, a band from 30 Hz cannot be judged. Check usable() before amplitude(), which
  // dereferences psd_.
  MuscleBand(std::size_t length, double rate, const DetectionLimits& limits)
      : rate_(rate), low_(limits.muscle_low_hz), high_(limits.muscle_high_hz) {
    if (length < 2 || limits.muscle_low_hz >= rate / 2) return;
    psd_.emplace(length, rate);
    density_.resize(psd_->bins());
  }
  bool usable() const { return psd_.has_value(); }
  std::optional<double> amplitude(const double* values) {
    psd_->density(values, density_.data(), false);
    return signal::band_amplitude(density_, rate_, psd_->nperseg(), low_, high_);
  }

 private:
  double rate_;
  double low_;
  double high_;
  std::optional<signal::SegmentPsd> psd_;
  // Overwritten by each amplitude() call, so one object must not serve two threads; detect_channel
  // makes its own.
  std::vector<double> density_;
};

}  // namespace

std::string limits_text(const DetectionLimits& l) {
  return common::format_c("amplitude > %g uV, flat < %g uV, muscle %g-%g Hz > %g uV RMS", l.amplitude_uv, l.flat_uv,
                          l.muscle_low_hz, l.muscle_high_hz, l.muscle_uv);
}

// Returns the first problem found, or an empty text when the limits can be used. NaN and infinity
// are refused. A flat limit of 0 is allowed and turns that test off, as no peak-to-peak value is
// below 0.
std::string limits_problem(const DetectionLimits& l) {
  auto finite_positive = [](double v) { return std::isfinite(v) && v > 0; };
  if (!finite_positive(l.amplitude_uv)) return "the amplitude limit must be above 0 uV";
  if (!std::isfinite(l.flat_uv) || l.flat_uv < 0) return "the flat limit must not be below 0 uV";
  if (!finite_positive(l.muscle_uv)) return "the muscle limit must be above 0 uV RMS";
  if (!finite_positive(l.muscle_low_hz) || !std::isfinite(l.muscle_high_hz) || l.muscle_high_hz <= l.muscle_low_hz)
    return "the muscle band must run from above 0 Hz to a higher frequency";
  if (!finite_positive(l.window_seconds) || !finite_positive(l.step_seconds))
    return "the window and its step must be above 0 s";
  return {};
}

std::vector<ArtifactSpan> detect_channel(std::span<const double> values, double rate, std::size_t channel,
                                         const DetectionLimits& limits) {
  std::vector<ArtifactSpan> found;
  // Written as a negation so that a NaN rate is refused too.
  if (values.empty() || !(rate > 0)) return found;
  // A recording shorter than the window is judged as one window of its full length.
  const std::size_t length = std::min(values.size(), samples_of(limits.window_seconds, rate));
  const std::size_t step = samples_of(limits.step_seconds, rate);
  MuscleBand muscle(length, rate, limits);
  std::vector<double> sorted(length);
  auto add = [&](std::size_t start, Cause cause, double limit) {
    const std::int64_t from = tick_of_sample(start, rate);
    const std::int64_t to = tick_of_sample(start + length, rate);
    // Windows of one cause arrive in time order: extend the last span rather than merging later.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      if (it->cause != cause) continue;
      if (from <= it->to) {
        it->to = std::max(it->to, to);
        return;
      }
      break;
    }
    found.push_back(ArtifactSpan{from, to, channel, cause, Source::automatic, limit, {}});
  };
  for (std::size_t start = 0; start + length <= values.size(); start += step) {
    const double* w = values.data() + start;
    const auto [lo, hi] = std::minmax_element(w, w + length);
    // nth_element reorders its input, so it works on a copy and the signal stays as it is.
    std::copy(w, w + length, sorted.begin());
    const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(length / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    double median = *mid;
    // With an even length, mid is the upper of the two middle values, and the lower is the largest
    // value before it. For 1, 2, 3, 10 that is (3 + 2) / 2 = 2.5, and the larger deflection is 10
    // - 2.5 = 7.5.
    if (length % 2 == 0) median = (median + *std::max_element(sorted.begin(), mid)) / 2;
    if (std::max(*hi - median, median - *lo) > limits.amplitude_uv) add(start, Cause::amplitude, limits.amplitude_uv);
    if (*hi - *lo < limits.flat_uv) add(start, Cause::flat, limits.flat_uv);
    if (muscle.usable()) {
      const auto band = muscle.amplitude(w);
      if (band && *band > limits.muscle_uv) add(start, Cause::muscle, limits.muscle_uv);
    }
  }
  // Spans of one cause are already joined; this puts the causes together in order of start.
  return merge_spans(std::move(found));
}

Detection detect(const signal::SignalRecording& recording, const DetectionLimits& limits, unsigned threads) {
  Detection result;
  const auto& channels = recording.channels;
  std::vector<std::vector<ArtifactSpan>> per(channels.size());
  // The processors the process may run on (affinity mask, cgroup quota), not the machine's.
  if (threads == 0) threads = common::platform::available_cpus();
  // No more threads than channels, but room for one when there are no channels.
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, channels.size())));
  auto work = [&](unsigned part) {
    // Channels are dealt out in turn: with 3 threads and 8 channels, part 0 takes 0, 3 and 6. No
    // two parts write the same element of `per`, which is sized beforehand, so no lock is needed.
    for (std::size_t c = part; c < channels.size(); c += threads)
      if (channels[c].has_samples()) per[c] = detect_channel(channels[c].values, channels[c].rate, c, limits);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
  // The calling thread does part 0 itself; the joins must come before `per` is read.
  work(0);
  for (std::thread& t : pool) t.join();
  // Gathering by channel index keeps the notes in channel order whatever the number of threads.
  for (std::size_t c = 0; c < channels.size(); ++c) {
    if (!channels[c].has_samples()) {
      result.notes.push_back(signal::channel_name(channels[c]) + " not judged: " +
                             (channels[c].why_empty.empty() ? std::string("no samples") : channels[c].why_empty));
      continue;
    }
    result.spans.insert(result.spans.end(), per[c].begin(), per[c].end());
  }
  // Channels do not merge with one another, so this orders the spans by start, then channel.
  result.spans = merge_spans(std::move(result.spans));
  return result;
}

}  // namespace pravex::artifacts
