#pragma once
// Where a recording's events lie on the time axis, for every window that draws them: the
// feedback periods (a start and the pause that closes it, numbered over the recording)
// and the single events sorted by time, so that a view finds the ones in its stretch by
// binary search however many there are.  Times are sample positions, placed from the
// events' ticks through the recording's clock; the periods follow the one feedback-period
// rule of events/recording_events.hpp.
//
//   const EventLayout layout = event_layout(info.events, info.length, *clock);
//   for (const FeedbackPeriod& p : periods_between(layout, first, last)) shade(p.start, p.end);
//   for (const Marker& m : markers_between(layout, first, last)) draw(m.time, m.kind);

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "events/event_clock.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::review {

// One period of feedback, on the sample axis.
struct FeedbackPeriod {
  int number = 0;          // 1, 2, ... in time order
  std::int64_t start = 0;  // the run event
  std::int64_t end = 0;    // the closing pause or end, or the recording's length when still open
  bool closed = false;     // false for a period the recording ends inside
  friend bool operator==(const FeedbackPeriod&, const FeedbackPeriod&) = default;
};

// One event placed on the axis; `event` is its index in the events given, for its text.
// Twelve bytes: a session of a million rewards holds a million of them.  A recording's
// samples lie in a file of at most 4 GiB, so a sample position fits 32 bits; an event
// logged later than that (only past the recording's end) is placed at the last one.
struct Marker {
  std::uint32_t time = 0;
  rawfile::ActionKind kind = rawfile::ActionKind::mark;
  std::uint32_t event = 0;
  friend bool operator==(const Marker&, const Marker&) = default;
};
static_assert(sizeof(Marker) == 12);

struct EventLayout {
  std::vector<FeedbackPeriod> periods;  // closed ones in order, then the open one if any
  std::vector<Marker> markers;          // every event, by time (equal times in file order)
  std::int64_t length = 0;
};

// `length` in samples; the default clock runs at one sample per tick.
EventLayout event_layout(std::span<const rawfile::RecordingEvent> events, std::uint64_t length,
                         const events::EventClock& clock = {});

// The same layout from events handed over one at a time in file order, so that a recording
// of millions of events is laid out without a list of them beside the markers.
class EventLayoutBuilder {
 public:
  void add(const rawfile::RecordingEvent& event);
  std::size_t added() const { return added_; }
  EventLayout finish(std::uint64_t length, const events::EventClock& clock = {}) &&;

 private:
  std::vector<Marker> markers_;                  // times in ticks until finish
  std::vector<rawfile::RecordingEvent> bounds_;  // the events the feedback-period rule reads
  std::size_t added_ = 0;
};

// The markers with time in [first, last], as a view into the layout.
std::span<const Marker> markers_between(const EventLayout& layout, double first, double last);
// The periods that reach into [first, last].
std::vector<FeedbackPeriod> periods_between(const EventLayout& layout, double first, double last);

// How many markers of a kind fall in each of `bins` equal parts of [0, length]: the
// density strip of an overview.  Empty for no bins; events past the end count in the last.
std::vector<std::uint32_t> marker_density(const EventLayout& layout, rawfile::ActionKind kind, int bins);

}  // namespace pravex::review
