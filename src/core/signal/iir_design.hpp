#pragma once
// Filters as cascades of second-order sections, designed the way SciPy designs them, so a
// result can be checked against `scipy.signal` number for number:
//   butterworth(kind, …)  = scipy.signal.butter(4, …, btype, fs=rate, output='sos')
//   notch(f0, rate)       = scipy.signal.iirnotch(f0, Q=30, fs=rate) as one section
//
//   FilterCutoffs filters;
//   filters.highpass = 1.0;
//   filters.lowpass = 40.0;
//   filters.notch = 50.0;
//   if (auto why = filter_problem(filters, 256.0)) return *why;   // "the low-pass cutoff 140 Hz ..."
//   const Cascade c = design(filters, 256.0);                    // HP sections, LP sections, notch
//   filtfilt(c, channels);                                    // signal/filtfilt.hpp
//
// Run forward and backward (zero phase), a Butterworth filter's edges are at -6 dB, not
// at -3 dB: each pass contributes its -3 dB.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pravex::signal {

// b0 b1 b2 a0 a1 a2 (a0 is 1), in SciPy's order of an sos row.
using Section = std::array<double, 6>;

enum class BandKind { lowpass, highpass, bandpass };

// Order 4 (bandpass: 4 per edge, 4 sections; otherwise 2 sections).  `high` is used by
// the band-pass only.  The edges must lie in (0, rate / 2), low below high.
std::vector<Section> butterworth(BandKind kind, double low, double high, double rate);

// The notch at f0 Hz with quality 30.
Section notch(double f0, double rate);

// What a user asks of a filter; each part is left out when not given.
struct FilterCutoffs {
  std::optional<double> highpass;  // Hz
  std::optional<double> lowpass;   // Hz
  std::optional<double> notch;     // Hz
  bool empty() const { return !highpass && !lowpass && !notch; }
  // "HP:1Hz LP:40Hz N:50Hz": what was applied, as an EDF header's prefiltering field says it.
  std::string text() const;
};

struct Cascade {
  std::vector<Section> sections;
  double lowest = 0;  // the lowest frequency of the filters (cutoff or notch), which sets the padding
};

// Why `filters` cannot be applied at `rate` ("the high-pass cutoff 0 Hz is not above 0 Hz"),
// or nothing.
std::optional<std::string> filter_problem(const FilterCutoffs& filters, double rate);

// A high-pass and a low-pass are two Butterworth filters one after the other (as EEG
// viewers apply them), then the notch.  The filters must pass filter_problem.
Cascade design(const FilterCutoffs& filters, double rate);

// A band-pass of one design (butter(4, [low, high], 'bandpass')).
Cascade bandpass(double low, double high, double rate);

}  // namespace pravex::signal
