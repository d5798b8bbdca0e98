/*
 * Estimates power spectral density and the amplitude of bands in it. welch walks half-overlapping
 * segments, lets a SegmentPsd add the density of each one clear of the excluded spans to a running
 * sum, and divides by the number used. SegmentPsd keeps its window, scale and FFT buffers between
 * calls, and each transform overwrites the one before. band_bins alone decides which bins belong
 * to a band, so amplitudes taken from a finished density and straight from a segment can sum the
 * same bins.
 */
#include "signal/welch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/text.hpp"

namespace pravex::signal {

// Both intervals are half open: samples 0 to 255 at 256 Hz reach up to 1 s, and a span starting at
// 1 s does not touch them.
bool overlaps_any(std::span<const TimeSpan> spans, double start, std::size_t first, std::size_t count, double rate) {
  const double from = start + static_cast<double>(first) / rate;
  const double to = start + static_cast<double>(first + count) / rate;
  for (const TimeSpan& s : spans)
    if (s.from < to && from < s.to) return true;
  return false;
}

std::size_t segment_length(double seconds, double rate) {
  const double n = std::nearbyint(seconds * rate);
  // NaN and infinity become 0, which welch refuses; converting them to an integer would be
  // undefined.
  return n > 0 && std::isfinite(n) ? static_cast<std::size_t>(n) : 0;
}

SegmentPsd::SegmentPsd(std::size_t nperseg, double rate) : fft_(nperseg), rate_(rate), window_(nperseg) {
  // The periodic Hann window, computed as SciPy computes it (cosines of linspace(-pi, pi, N + 1)).
  const double step = 2 * std::numbers::pi / static_cast<double>(nperseg);
  double power = 0;
  for (std::size_t i = 0; i < nperseg; ++i) {
    window_[i] = 0.5 + 0.5 * std::cos(static_cast<double>(i) * step - std::numbers::pi);
    power += window_[i] * window_[i];
  }
  // Dividing by the rate and the window's summed squares gives a density per Hz and makes up for
  // the power the window takes away.
  scale_ = 1.0 / (rate * power);
}

void SegmentPsd::transform(const double* values) {
  const std::size_t n = nperseg();
  // Four partial sums: one chain of dependent additions would cost more than the transform.
  double part[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (std::size_t j = 0; j < 4; ++j) part[j] += values[i + j];
  for (; i < n; ++i) part[0] += values[i];
  const double mean = ((part[0] + part[1]) + (part[2] + part[3])) / static_cast<double>(n);
  double* in = fft_.input();
  // The mean must come off before the window is applied: a windowed constant would spill from bin
  // 0 into bin 1.
  for (i = 0; i < n; ++i) in[i] = window_[i] * (values[i] - mean);
  forward(fft_);
}

// One-sided: every bin but 0 (and n/2 for even n) holds the power of two.
inline double SegmentPsd::bin_density(std::size_t k) const {
  const std::complex<double> x = fft_.output()[k];
  const double p = (x.real() * x.real() + x.imag() * x.imag()) * scale_;
  // For n = 8, bins 1 to 3 are doubled and bins 0 and 4 are not; for n = 7, bins 1 to 3 are
  // doubled and only bin 0 is not.
  return k == 0 || 2 * k == nperseg() ? p : 2 * p;
}

// With add, the caller must have zeroed psd before the first segment, as welch does; without it,
// the old contents are overwritten.
void SegmentPsd::density(const double* values, double* psd, bool add) {
  transform(values);
  const std::size_t bins = this->bins();
  if (add)
    for (std::size_t k = 0; k < bins; ++k) psd[k] += bin_density(k);
  else
    for (std::size_t k = 0; k < bins; ++k) psd[k] = bin_density(k);
}

// Expects a range that band_bins gave for this same rate and segment length; an empty range gives
// 0.
double SegmentPsd::band_amplitude(const double* values, BinRange bins) {
  transform(values);
  const double df = bin_width();
  double power = 0;
  for (std::size_t k = bins.first; k < bins.end; ++k) power += bin_density(k) * df;
  return std::sqrt(power);
}

common::Checked<Spectrum> welch(std::span<const double> values, double rate, const WelchOptions& options) {
  const std::size_t nperseg = segment_length(options.segment_seconds, rate);
  const std::string segment = "the segment of " + common::shortest_decimal(options.segment_seconds) + " s (" +
                              std::to_string(nperseg) + " samples)";
  // A single sample would get a window of 0, and scale_ would then divide by zero power.
  if (nperseg < 2)
    return {std::nullopt, common::failed(common::ReadStatus::wrong_shape, segment + " has fewer than 2 samples")};
  if (nperseg > values.size())
    return {std::nullopt,
            common::failed(common::ReadStatus::wrong_shape,
                           segment + " is longer than the " + std::to_string(values.size()) + " samples given (" +
                               common::shortest_decimal(static_cast<double>(values.size()) / rate) + " s)")};
  const std::size_t overlap = nperseg / 2;
  const std::size_t step = nperseg - overlap;
  // Counts whole segments only: 1000 values with nperseg 256 give (1000 - 128) / 128 = 6, the last
  // covering 640 to 895. The length check above makes the count at least 1.
  const std::size_t count = (values.size() - overlap) / step;
  Spectrum s;
  s.nperseg = nperseg;
  SegmentPsd psd(nperseg, rate);
  s.psd.assign(psd.bins(), 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t first = i * step;
    if (overlaps_any(options.excluded, options.start_seconds, first, nperseg, rate)) {
      ++s.skipped;
      continue;
    }
    psd.density(values.data() + first, s.psd.data(), true);
    ++s.segments;
  }
  // When every segment was skipped the result still succeeds, with zeros; dividing by 0 would turn
  // them into NaN.
  if (s.segments > 0)
    for (double& p : s.psd) p /= static_cast<double>(s.segments);
  s.frequencies.resize(psd.bins());
  for (std::size_t k = 0; k < psd.bins(); ++k)
    s.frequencies[k] = static_cast<double>(k) * rate / static_cast<double>(nperseg);
  return {std::move(s), {}};
}

std::optional<BinRange> band_bins(double rate, std::size_t nperseg, double lo, double hi) {
  const double df = rate / static_cast<double>(nperseg);
  // Keeps a bin that rounding puts a hair outside a band edge. At 256 Hz with 512 samples the bins
  // lie 0.5 Hz apart, and 8 to 12 Hz gives first 16 and end 25.
  const double tolerance = 1e-9 * df;
  BinRange r;
  bool any = false;
  for (std::size_t k = 0; k <= nperseg / 2; ++k) {
    const double f = static_cast<double>(k) * rate / static_cast<double>(nperseg);
    if (f < lo - tolerance || f > hi + tolerance) continue;
    if (!any) r.first = k;
    r.end = k + 1;
    any = true;
  }
  if (!any) return std::nullopt;
  return r;
}

std::optional<double> band_amplitude(std::span<const double> psd, double rate, std::size_t nperseg, double lo,
                                     double hi) {
  const std::optional<BinRange> bins = band_bins(rate, nperseg, lo, hi);
  if (!bins) return std::nullopt;
  const double df = rate / static_cast<double>(nperseg);
  double power = 0;
  for (std::size_t k = bins->first; k < std::min(bins->end, psd.size()); ++k) power += psd[k] * df;
  return std::sqrt(power);
}

}  // namespace pravex::signal
