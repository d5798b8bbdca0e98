#pragma once
// Power spectral density by Welch's method: segments of the channel, half overlapping,
// each with its mean removed and a periodic Hann window, one-sided density in uV^2/Hz,
// averaged over the segments.  The result equals
//   scipy.signal.welch(x, rate, window='hann', nperseg, noverlap=nperseg // 2,
//                      detrend='constant', scaling='density')
// with nperseg = round(segment seconds * rate) (2 s by default).  Segments overlapping an
// excluded span (artifacts) are left out of the mean; the spectrum says how many it used.
//
//   WelchOptions o;
//   o.start_seconds = 60.0;                        // values[0] lies at 60 s
//   o.excluded = {{75.0, 76.5}};                   // [from, to) in seconds of the recording
//   auto s = welch(values, 256.0, o);              // Checked<Spectrum>
//   if (!s) std::cerr << s.outcome.sentence << '\n';   // "the segment of 2 s (512 samples) ..."
//   s->frequencies[k]; s->psd[k]; s->segments;

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "common/outcome.hpp"
#include "signal/fft_plans.hpp"

namespace pravex::signal {

struct TimeSpan {
  double from = 0;  // seconds from the recording's start
  double to = 0;    // the first instant after the span
};

// Whether the samples [first, first + count) at `rate`, the first at `start` s, touch a span.
bool overlaps_any(std::span<const TimeSpan> spans, double start, std::size_t first, std::size_t count, double rate);

struct WelchOptions {
  double segment_seconds = 2.0;
  double start_seconds = 0.0;          // the time of the first value given
  std::span<const TimeSpan> excluded;  // segments touching one are not used
};

struct Spectrum {
  std::size_t nperseg = 0;
  std::size_t segments = 0;         // used in the mean
  std::size_t skipped = 0;          // left out for an excluded span
  std::vector<double> frequencies;  // k rate / nperseg, k = 0 .. nperseg / 2
  std::vector<double> psd;          // uV^2/Hz; zeros when no segment was used
};

// round(seconds * rate), rounding halves to even as Python's round does.
std::size_t segment_length(double seconds, double rate);

// Fails (wrong_shape) for a segment under 2 samples or longer than the values.
common::Checked<Spectrum> welch(std::span<const double> values, double rate, const WelchOptions& options);

// The band amplitude of a one-sided density of segments of `nperseg` values: the root of
// the density summed over the bins lo <= f <= hi times the bin width, uV RMS (a band edge
// on a bin takes the bin).  Nothing when no bin lies in the band.
//   band_amplitude(spectrum.psd, 256.0, spectrum.nperseg, 8.0, 12.0);   // alpha, uV RMS
std::optional<double> band_amplitude(std::span<const double> psd, double rate, std::size_t nperseg, double lo,
                                     double hi);

// The bins [first, end) of segments of `nperseg` values that band_amplitude sums for lo .. hi;
// nothing when no bin lies in the band.
struct BinRange {
  std::size_t first = 0;
  std::size_t end = 0;
};
std::optional<BinRange> band_bins(double rate, std::size_t nperseg, double lo, double hi);

// The one-sided density of segments; the state of one thread.
class SegmentPsd {
 public:
  SegmentPsd(std::size_t nperseg, double rate);
  std::size_t nperseg() const { return fft_.length(); }
  std::size_t bins() const { return fft_.bins(); }
  double bin_width() const { return rate_ / static_cast<double>(nperseg()); }
  // The density of values[0 .. nperseg) into `psd` (bins() values), added when `add`.
  void density(const double* values, double* psd, bool add);
  // band_amplitude of the density of values[0 .. nperseg) over `bins`, computing only those
  // bins of the density (the same operations, so the same bits).
  double band_amplitude(const double* values, BinRange bins);

 private:
  FftBuffers fft_;
  double rate_;
  double scale_;
  std::vector<double> window_;
  void transform(const double* values);
  double bin_density(std::size_t k) const;
};

}  // namespace pravex::signal
