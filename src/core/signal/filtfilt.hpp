#pragma once
// Zero-phase filtering: a cascade run forward, then backward, over the signal extended at
// both ends by its odd reflection, each pass starting in the cascade's steady state for
// the first value it meets.  The result equals
//   scipy.signal.sosfiltfilt(sos, x, padtype='odd', padlen=pad_length(n, rate, lowest))
// up to rounding.  Channels are filtered several at a time in the lanes of vector registers
// and groups on threads, in place (signal/biquad_lanes.hpp).
//
//   const Cascade c = bandpass(12.0, 15.0, 256.0);             // signal/iir_design.hpp
//   std::vector<std::span<double>> all{a, b, c};               // any lengths, one rate
//   filtfilt(c, 256.0, all);                                    // every core
//   std::vector<double> y = filtfilt(c, 256.0, values);        // one channel, copied

#include <cstddef>
#include <span>
#include <vector>

#include "signal/iir_design.hpp"

namespace pravex::signal {

// min(n - 1, ceil(3 rate / lowest)): the padding at each end, three periods of the lowest
// frequency the cascade shapes.
std::size_t pad_length(std::size_t n, double rate, double lowest);

// The steady state of each section for a constant input of 1 (scipy.signal.sosfilt_zi).
std::vector<std::array<double, 2>> steady_state(std::span<const Section> sections);

// Filters every channel in place; `threads` 0 uses every core.
void filtfilt(const Cascade& cascade, double rate, std::span<const std::span<double>> channels, unsigned threads = 0);

std::vector<double> filtfilt(const Cascade& cascade, double rate, std::span<const double> values);

}  // namespace pravex::signal
