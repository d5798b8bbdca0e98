/*
 * Turns one channel's stored samples into a grid of decibel values, a column for each time step
 * and a row for each frequency bin kept. A column averages the densities of the segments that
 * start within it, and a segment must fit whole, so the last samples may start no column. The
 * colour scale is taken from the finished grid, and a cancelled run returns nothing instead of a
 * partial grid.
 */
#include "review/power_map.hpp"

#include <algorithm>
#include <cmath>

#include "signal/signal_clock.hpp"
#include "signal/welch.hpp"

namespace pravex::review {

namespace {

// A density of exactly 0 (a flat stretch) has no logarithm; it is drawn at the floor.
constexpr double kFloorPower = 1e-12;
// Counted in columns, so a cancel takes effect after at most this many more.
constexpr std::size_t kProgressEvery = 128;
constexpr double kHopSeconds = 1;

// Takes a copy because nth_element reorders its input. The index is rounded down: for 50 values a
// share of 0.98 gives 48, the second highest.
float percentile(std::vector<float> values, double share) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

}  // namespace

std::optional<Spectrogram> channel_spectrogram(std::span<const std::int16_t> samples, double scale, double rate,
                                               const SpectrogramOptions& options,
                                               const std::function<bool(double done)>& progress) {
  const std::size_t nperseg = signal::segment_length(options.segment_seconds, rate);
  if (nperseg < 2 || samples.size() < nperseg || !(rate > 0)) return std::nullopt;
  Spectrogram g;
  g.segment_seconds = static_cast<double>(nperseg) / rate;
  const double seconds = static_cast<double>(samples.size()) / rate;
  // An hour at 800 columns gives a step of 4.5 s; a session of up to 800 s keeps 1 s. A
  // `max_columns` of 0 counts as 1.
  g.step_seconds = std::max(1.0, seconds / static_cast<double>(std::max<std::size_t>(1, options.max_columns)));
  signal::SegmentPsd psd(nperseg, rate);
  std::vector<std::size_t> bins;
  for (std::size_t k = 0; k < psd.bins(); ++k) {
    const double f = static_cast<double>(k) * psd.bin_width();
    // Both lists grow together, so row j of the grid is bin bins[j].
    if (f >= options.low_hz && f <= options.high_hz) bins.push_back(k), g.frequencies.push_back(f);
  }
  if (bins.empty()) return std::nullopt;
  // Within a column of several seconds, the segments starting every second are averaged
  // (Welch's mean), so that a long session is smoothed rather than sampled.
  const std::size_t hop = std::max<std::size_t>(1, signal::segment_length(kHopSeconds, rate));
  std::vector<double> values(nperseg), density(psd.bins()), mean(psd.bins());
  for (std::size_t i = 0;; ++i) {
    const std::size_t first = signal::first_sample_at(static_cast<double>(i) * g.step_seconds, rate);
    if (first + nperseg > samples.size()) break;
    if (progress && i % kProgressEvery == 0 &&
        !progress(static_cast<double>(first) / static_cast<double>(samples.size())))
      return std::nullopt;
    const std::size_t next = signal::first_sample_at(static_cast<double>(i + 1) * g.step_seconds, rate);
    std::size_t count = 0;
    // A 4.5 s step averages the segments starting 0, 1, 2, 3 and 4 s into the column. The test `at
    // == first` guarantees one segment, so the division by `count` below is never by zero.
    for (std::size_t at = first; (at == first || at < next) && at + nperseg <= samples.size(); at += hop, ++count) {
      for (std::size_t j = 0; j < nperseg; ++j) values[j] = static_cast<double>(samples[at + j]) * scale;
      // The first segment is written straight into `mean`, which replaces the previous column's
      // sums; later ones go through `density` and are added.
      psd.density(values.data(), count == 0 ? mean.data() : density.data(), false);
      if (count > 0)
        for (const std::size_t k : bins) mean[k] += density[k];
    }
    // The average is taken over powers, before the logarithm. The floor comes out at -120 dB.
    for (const std::size_t k : bins)
      g.db.push_back(static_cast<float>(10 * std::log10(std::max(kFloorPower, mean[k] / static_cast<double>(count)))));
    ++g.columns;
  }
  g.low_db = percentile(g.db, 0.02);
  // At least 1 dB apart, so that a uniform grid does not give a scale of zero width.
  g.high_db = std::max(percentile(g.db, 0.98), g.low_db + 1);
  if (progress) progress(1.0);
  return g;
}

}  // namespace pravex::review
