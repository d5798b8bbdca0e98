/*
 * Derives a channel's samples per second from the recording's clock rate, and refuses a rate of 0
 * with a sentence naming the field's byte.
 */
#include "events/event_clock.hpp"

#include <string>

#include "rawfile/layout.hpp"

namespace pravex::events {

common::Outcome clock_rate_zero() {
  const auto at = rawfile::raw_offsets::CLOCKRATE;
  return common::failed_at_byte(
      common::ReadStatus::malformed, at,
      "CLOCKRATE at byte " + std::to_string(at) + " is 0, so the recording has no length in seconds");
}

common::Checked<EventClock> event_clock(std::uint16_t clock_rate, std::uint32_t divisor) {
  if (clock_rate == 0) return {std::nullopt, clock_rate_zero()};
  // Divided as doubles to keep fractional rates: 250 / 4 gives 62.5.
  const double per = divisor == 0 ? 1.0 : static_cast<double>(divisor);
  return {EventClock{static_cast<double>(clock_rate) / per}, {}};
}

}  // namespace pravex::events
