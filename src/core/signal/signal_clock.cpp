#include "signal/signal_clock.hpp"

#include <cmath>

#include "events/event_clock.hpp"

namespace pravex::signal {

double channel_rate(std::uint32_t clock_rate, std::uint32_t divisor) {
  // A divisor of 0 gives no rate here (the channel is left out), not the event clock's 1.
  if (divisor == 0 || clock_rate > 0xFFFF) return 0.0;
  const auto clock = events::event_clock(static_cast<std::uint16_t>(clock_rate), divisor);
  return clock ? clock->samples_per_second : 0.0;
}

double seconds_of_sample(double sample, double rate) { return events::EventClock{rate}.seconds_of_sample(sample); }

std::size_t first_sample_at(double seconds, double rate) {
  if (!(seconds > 0)) return 0;
  // A time given in decimals (0.1 s at 250 Hz is sample 25) must not miss its sample by a rounding step.
  return static_cast<std::size_t>(std::ceil(seconds * rate - 1e-9));
}

}  // namespace pravex::signal
