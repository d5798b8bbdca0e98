#include "signal/signal_clock.hpp"

#include <cmath>

namespace pravex::signal {

double channel_rate(std::uint32_t clock_rate, std::uint32_t divisor) {
  if (clock_rate == 0 || divisor == 0) return 0.0;
  return static_cast<double>(clock_rate) / divisor;
}

double seconds_of_sample(double sample, double rate) { return sample / rate; }

std::size_t first_sample_at(double seconds, double rate) {
  if (!(seconds > 0)) return 0;
  // A time given in decimals (0.1 s at 250 Hz is sample 25) must not miss its sample by a rounding step.
  return static_cast<std::size_t>(std::ceil(seconds * rate - 1e-9));
}

}  // namespace pravex::signal
