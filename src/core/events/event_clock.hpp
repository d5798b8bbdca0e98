#pragma once
// The one event clock.  Control records carry their times in ticks of 1/256 s whatever
// the channels' rate; a channel runs at clock rate / divisor samples a second.  Every
// window, figure and export turns ticks into seconds or samples here, and a recording
// whose clock rate is 0 (it has no time axis) is refused here with one sentence.
//
//   const auto clock = event_clock(info.rate);     // Checked<EventClock>
//   if (!clock) return in_file(clock.outcome, path);
//   clock->sample_of_tick(30 * kEventTicksPerSecond);   // 3840 at 128 Hz: 0:30 on a sample axis
//   clock->seconds_of_sample(info.length);               // the recording's length in seconds

#include <cstdint>

#include "common/outcome.hpp"

namespace pravex::events {

inline constexpr std::uint32_t kEventTicksPerSecond = 256;

// Seconds of a tick count: exact, a tick is a binary fraction of a second.
constexpr double seconds_of_ticks(double ticks) { return ticks / kEventTicksPerSecond; }
constexpr double ticks_of_seconds(double seconds) { return seconds * kEventTicksPerSecond; }

// The clock of one channel: `samples_per_second` is never 0.
struct EventClock {
  double samples_per_second = kEventTicksPerSecond;

  double sample_of_tick(double tick) const { return tick * samples_per_second / kEventTicksPerSecond; }
  double tick_of_sample(double sample) const { return sample * kEventTicksPerSecond / samples_per_second; }
  double seconds_of_sample(double sample) const { return sample / samples_per_second; }
  double sample_of_seconds(double seconds) const { return seconds * samples_per_second; }
};

// The clock of a channel sampled every `divisor` clock periods (channel 0: 1), or the
// refusal of a recording whose CLOCKRATE is 0 (a divisor of 0 counts as 1).
common::Checked<EventClock> event_clock(std::uint16_t clock_rate, std::uint32_t divisor = 1);

// Why a clock rate of 0 is refused: at the CLOCKRATE field, one sentence for every window,
// figure and export.
common::Outcome clock_rate_zero();

}  // namespace pravex::events
