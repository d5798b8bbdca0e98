/*
 * Puts events in time order and pairs starts with stops to form feedback periods. Positions are
 * sorted instead of events, so the caller's span stays untouched and time_ordered can report each
 * event's place in the file.
 */
#include "events/recording_events.hpp"

#include <algorithm>
#include <numeric>

namespace pravex::events {

namespace {

using rawfile::ActionKind;

bool by_tick(const rawfile::RecordingEvent& a, const rawfile::RecordingEvent& b) { return a.time < b.time; }

// Positions of the events in time order; recordings are written in time order, so the
// sort is only for those that are not.
std::vector<std::uint32_t> order_of(std::span<const rawfile::RecordingEvent> events) {
  std::vector<std::uint32_t> order(events.size());
  std::iota(order.begin(), order.end(), 0u);
  // The positions begin ascending, so a stable sort leaves equal ticks in file order.
  if (!std::is_sorted(events.begin(), events.end(), by_tick))
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return events[a].time < events[b].time; });
  return order;
}

}  // namespace

std::vector<Event> time_ordered(std::span<const rawfile::RecordingEvent> events) {
  std::vector<Event> out;
  out.reserve(events.size());
  for (const std::uint32_t i : order_of(events))
    out.push_back(Event{events[i].time, static_cast<ActionKind>(events[i].kind), i});
  return out;
}

std::vector<FeedbackPeriod> feedback_periods(std::span<const rawfile::RecordingEvent> events, double end_tick) {
  std::vector<FeedbackPeriod> periods;
  bool open = false;
  double start = 0;
  for (const std::uint32_t i : order_of(events)) {
    const rawfile::RecordingEvent& e = events[i];
    const auto tick = static_cast<double>(e.time);
    if (e.kind == +ActionKind::feedback_start) {
      // Only the first start sets the tick: starts at 256 and 512 with a pause at 768 give one
      // period, 256 to 768.
      if (!open) start = tick;
      open = true;
    } else if (e.kind == +ActionKind::feedback_pause || e.kind == +ActionKind::end) {
      // A pause or end with nothing open adds no period.
      if (open) periods.push_back(FeedbackPeriod{start, tick, true});
      open = false;
    }
  }
  // A start at 900 with end_tick 800 gives 900 to 900, not a negative length.
  if (open) periods.push_back(FeedbackPeriod{start, std::max(start, end_tick), false});
  return periods;
}

}  // namespace pravex::events
