/*
 * Turns a recording's events into feedback periods and a time-sorted marker list in one pass, then
 * answers window queries from that result without touching the events again. Markers are found by
 * binary search, which depends on the sort done at the end of the build; periods are scanned one
 * by one.
 */
#include "review/event_layout.hpp"

#include <algorithm>

namespace pravex::review {

namespace {

using rawfile::ActionKind;

}  // namespace

EventLayout event_layout(std::span<const rawfile::RecordingEvent> events, std::uint64_t length) {
  EventLayout layout;
  layout.length = static_cast<std::int64_t>(length);
  layout.markers.reserve(events.size());
  bool open = false;
  std::int64_t start = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    const auto time = static_cast<std::int64_t>(e.time);
    layout.markers.push_back({time, static_cast<ActionKind>(e.kind), static_cast<std::uint32_t>(i)});
    if (e.kind == +ActionKind::feedback_start) {
      open = true;
      // A repeated start only moves the open start, so the earlier one leaves a marker but no
      // period.
      start = time;
    } else if (e.kind == +ActionKind::feedback_pause && open) {
      layout.periods.push_back({static_cast<int>(layout.periods.size()) + 1, start, time, true});
      open = false;
    }
  }
  // The end is never placed before the start: a start at 5000 in a recording of length 4000 ends
  // at 5000.
  if (open)
    layout.periods.push_back(
        {static_cast<int>(layout.periods.size()) + 1, start, std::max(start, layout.length), false});
  // Sorting waits until the loop is done because starts and pauses are paired in file order, not
  // time order.
  std::stable_sort(layout.markers.begin(), layout.markers.end(),
                   [](const Marker& a, const Marker& b) { return a.time < b.time; });
  return layout;
}

std::span<const Marker> markers_between(const EventLayout& layout, double first, double last) {
  const auto& m = layout.markers;
  const auto from = std::lower_bound(m.begin(), m.end(), first,
                                     [](const Marker& a, double t) { return static_cast<double>(a.time) < t; });
  // Searching onward from `from` gives an empty view when last lies below first. The view is valid
  // only while the layout's markers stay unchanged.
  const auto to =
      std::upper_bound(from, m.end(), last, [](double t, const Marker& a) { return t < static_cast<double>(a.time); });
  return {from, to};
}

std::vector<FeedbackPeriod> periods_between(const EventLayout& layout, double first, double last) {
  std::vector<FeedbackPeriod> out;
  for (const FeedbackPeriod& p : layout.periods) {
    // A period with start 900 and end 700 is tested as 700 to 900.
    const auto lo = static_cast<double>(std::min(p.start, p.end));
    const auto hi = static_cast<double>(std::max(p.start, p.end));
    if (hi >= first && lo <= last) out.push_back(p);
  }
  return out;
}

std::vector<std::uint32_t> marker_density(const EventLayout& layout, ActionKind kind, int bins) {
  if (bins <= 0) return {};
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(bins), 0);
  const double length = static_cast<double>(std::max<std::int64_t>(layout.length, 1));
  for (const Marker& m : layout.markers) {
    if (m.kind != kind) continue;
    // With length 1000 and 10 bins, time 250 falls in bin 2, and time 1000 gives 10, which is
    // lowered to 9. Negative times count in the first bin.
    const double at = static_cast<double>(std::max<std::int64_t>(m.time, 0)) / length * bins;
    const auto bin = std::min(static_cast<std::size_t>(at), counts.size() - 1);
    ++counts[bin];
  }
  return counts;
}

}  // namespace pravex::review
