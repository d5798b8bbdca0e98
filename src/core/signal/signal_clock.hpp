#pragma once
// Where a channel's samples sit in time: its rate is the recording's clock rate over the
// channel's rate divisor, sample i lies at i / rate seconds from the recording's start.
// Every time-to-sample step of the signal computations goes through here, and from here
// through the event clock (events/event_clock.hpp).
//
//   const double f = channel_rate(256, 2);        // 128 samples per second
//   seconds_of_sample(64, f) == 0.5;
//   first_sample_at(0.5, f) == 64;                // the first sample at or after 0.5 s

#include <cstddef>
#include <cstdint>

namespace pravex::signal {

// Samples per second; 0 when the clock rate or the divisor is 0 (such a channel has no time axis).
double channel_rate(std::uint32_t clock_rate, std::uint32_t divisor);

double seconds_of_sample(double sample, double rate);

// The first sample at or after `seconds` (0 for times before the start).
std::size_t first_sample_at(double seconds, double rate);

}  // namespace pravex::signal
