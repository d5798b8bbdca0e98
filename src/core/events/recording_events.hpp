#pragma once
// A recording's events in time order and its feedback periods: the one rule every window,
// figure and export takes them by.  Times are event clock ticks (see event_clock.hpp).
//
//   const auto ordered = time_ordered(info.events);        // equal ticks keep file order
//   const double end = ticks_of_seconds(clock->seconds_of_sample(info.length));
//   for (const FeedbackPeriod& p : feedback_periods(info.events, end)) shade(p.start, p.end);
//
// The feedback-period rule: events are taken in time order (equal times in file order); a
// run event (kind 16) opens a period when none is open and is passed over while one is; a
// pause (17) or the end (20) closes the open period; one still open at the last event
// closes at the recording's end (or where it starts, when that lies past the end).

#include <cstdint>
#include <span>
#include <vector>

#include "rawfile/action_code.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::events {

// One event on the clock; `index` is its place among the events as recorded (file order).
struct Event {
  std::uint32_t tick = 0;
  rawfile::ActionKind kind = rawfile::ActionKind::mark;
  std::uint32_t index = 0;
  friend bool operator==(const Event&, const Event&) = default;
};

// Every event by time, equal ticks in file order.
std::vector<Event> time_ordered(std::span<const rawfile::RecordingEvent> events);

struct FeedbackPeriod {
  double start = 0;     // tick of the run event
  double end = 0;       // tick of the closing event, or the recording's end; never before start
  bool closed = false;  // false for a period the recording ends inside
  friend bool operator==(const FeedbackPeriod&, const FeedbackPeriod&) = default;
};

// The feedback periods of events in any order, by the rule above; `end_tick` is the
// recording's end on the clock.
std::vector<FeedbackPeriod> feedback_periods(std::span<const rawfile::RecordingEvent> events, double end_tick);

}  // namespace pravex::events
