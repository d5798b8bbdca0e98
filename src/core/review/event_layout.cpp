/*
 * Places a recording's events on the sample axis and answers which of them lie in a stretch. The
 * builder keeps times in ticks while events arrive; finish then sorts the markers, converts them
 * to samples and derives the numbered periods from the few events set aside. The range queries and
 * the density count only read the finished layout, and the marker query relies on the order finish
 * left.
 */
#include "review/event_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "events/recording_events.hpp"

namespace pravex::review {

using rawfile::ActionKind;

EventLayout event_layout(std::span<const rawfile::RecordingEvent> events, std::uint64_t length,
                         const events::EventClock& clock) {
  EventLayoutBuilder builder;
  for (const rawfile::RecordingEvent& e : events) builder.add(e);
  return std::move(builder).finish(length, clock);
}

void EventLayoutBuilder::add(const rawfile::RecordingEvent& event) {
  const auto kind = static_cast<ActionKind>(event.kind);
  // The number stored is the count before this event, so it still names the event's place in the
  // input after finish has sorted the markers.
  markers_.push_back({event.time, kind, static_cast<std::uint32_t>(added_++)});
  // Only starts, pauses and ends open and close periods: the rest need no copy.
  if (kind == ActionKind::feedback_start || kind == ActionKind::feedback_pause || kind == ActionKind::end)
    bounds_.push_back({event.kind, event.time, std::nullopt});
}

EventLayout EventLayoutBuilder::finish(std::uint64_t length, const events::EventClock& clock) && {
  EventLayout layout;
  layout.length = static_cast<std::int64_t>(length);
  const auto sample = [&](double tick) { return static_cast<std::int64_t>(std::llround(clock.sample_of_tick(tick))); };
  // By tick, equal ticks in file order (as events::time_ordered); recordings are written
  // in time order, so the sort is only for those that are not.
  const auto by_tick = [](const Marker& a, const Marker& b) { return a.time < b.time; };
  // The sort comes before the conversion because several ticks can round to one sample, and their
  // order could no longer be told from the times.
  if (!std::is_sorted(markers_.begin(), markers_.end(), by_tick))
    std::stable_sort(markers_.begin(), markers_.end(), by_tick);
  // Converting a double beyond the 32-bit range is undefined, so the position is capped before the
  // cast.
  constexpr auto kLast = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  for (Marker& m : markers_)
    m.time = static_cast<std::uint32_t>(std::min(kLast, std::round(clock.sample_of_tick(static_cast<double>(m.time)))));
  layout.markers = std::move(markers_);
  const double end = clock.tick_of_sample(static_cast<double>(length));
  for (const events::FeedbackPeriod& p : events::feedback_periods(bounds_, end)) {
    const std::int64_t from = sample(p.start);
    // An open period that starts past the recording's end gets zero length instead of a negative
    // one: start 1200 in a recording of 1000 samples gives 1200 to 1200.
    const std::int64_t to = p.closed ? sample(p.end) : std::max(from, layout.length);
    layout.periods.push_back({static_cast<int>(layout.periods.size()) + 1, from, to, p.closed});
  }
  return layout;
}

std::span<const Marker> markers_between(const EventLayout& layout, double first, double last) {
  const auto& m = layout.markers;
  const auto from = std::lower_bound(m.begin(), m.end(), first,
                                     [](const Marker& a, double t) { return static_cast<double>(a.time) < t; });
  // Searching on from the first result keeps the view empty, not reversed, when last is less than
  // first.
  const auto to =
      std::upper_bound(from, m.end(), last, [](double t, const Marker& a) { return t < static_cast<double>(a.time); });
  return {from, to};
}

std::vector<FeedbackPeriod> periods_between(const EventLayout& layout, double first, double last) {
  std::vector<FeedbackPeriod> out;
  for (const FeedbackPeriod& p : layout.periods) {
    if (static_cast<double>(p.end) >= first && static_cast<double>(p.start) <= last) out.push_back(p);
  }
  return out;
}

std::vector<std::uint32_t> marker_density(const EventLayout& layout, ActionKind kind, int bins) {
  if (bins <= 0) return {};
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(bins), 0);
  const double length = static_cast<double>(std::max<std::int64_t>(layout.length, 1));
  for (const Marker& m : layout.markers) {
    if (m.kind != kind) continue;
    // With length 1000 and 10 bins, time 250 gives 2.5 and counts in bin 2; time 1000 gives 10,
    // which the next line brings back to bin 9.
    const double at = static_cast<double>(std::max<std::int64_t>(m.time, 0)) / length * bins;
    const auto bin = std::min(static_cast<std::size_t>(at), counts.size() - 1);
    ++counts[bin];
  }
  return counts;
}

}  // namespace pravex::review
