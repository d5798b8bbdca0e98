/*
 * Reads one recording into a Session: its figures, reward times, marks, feedback periods and each
 * stream's setting steps. read_chain first walks the control chain to learn whether the events are
 * in time order, then feeds an EventTaker either straight from the stream or from a sorted list.
 * The taker collects the events, and its finish makes the figures from them, so it has to come
 * after the last event. The settings are gathered by further walks, one per group. The lookups
 * near the end tell which setting held at a given time.
 */
#include "session/session_figures.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "actions/decoder.hpp"
#include "events/event_clock.hpp"
#include "events/recording_events.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_list.hpp"
#include "rawfile/whole_blocks.hpp"

namespace pravex::session {

namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;

constexpr std::uint64_t kTicksPerMinute = 60 * events::kEventTicksPerSecond;

double seconds_of(std::uint32_t ticks) { return events::seconds_of_ticks(ticks); }

struct ThresholdSetting {
  std::uint32_t time;
  unsigned stream;
  double value;
};

// The settings of one group (threshold, low or high frequency) in the control chain, decoded
// as the listing decodes them, in time order (equal times in file order).
std::vector<ThresholdSetting> group_settings(common::ByteView file, std::uint32_t base, ActionGroup group) {
  std::vector<ThresholdSetting> out;
  bool in_order = true;
  rawfile::walk_control_chain(file, base, [&](const rawfile::RecordView& r) {
    const actions::ActionCode code = actions::decode_action(r.code);
    if (code.group != +group || code.action != +ActionKind::set) return;
    // Sorting is needed only if a record is earlier than the one before it. The sort is stable, so
    // of two settings at the same tick the one written later stays last, and that is the one the
    // lookups return.
    if (!out.empty() && r.time < out.back().time) in_order = false;
    out.push_back(ThresholdSetting{r.time, code.stream, actions::dbl_value(r.payload_text())});
  });
  if (!in_order) std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return out;
}

// Appending keeps the input's order, so each stream's steps stay in time order, which the lookups
// rely on when they stop at the first later step. The map puts the streams in ascending order, and
// a stream appears only if it has at least one step.
std::vector<StreamThresholds> by_stream(const std::vector<ThresholdSetting>& settings) {
  std::map<unsigned, std::vector<ThresholdStep>> streams;
  for (const ThresholdSetting& s : settings) streams[s.stream].push_back(ThresholdStep{seconds_of(s.time), s.value});
  std::vector<StreamThresholds> out;
  out.reserve(streams.size());
  for (auto& [stream, steps] : streams) out.push_back(StreamThresholds{stream, std::move(steps)});
  return out;
}

// The steps must not be empty, which by_stream ensures. Values 5, 8, 3 give first 5, last 3, min 3
// and max 8. The running bound is the first argument of std::min and std::max, so a NaN after the
// first step leaves it unchanged.
ThresholdFigures figures_of(const StreamThresholds& t) {
  ThresholdFigures f{t.stream, t.steps.front().value, t.steps.back().value, t.steps.front().value,
                     t.steps.front().value};
  for (const ThresholdStep& s : t.steps) {
    f.min = std::min(f.min, s.value);
    f.max = std::max(f.max, s.value);
  }
  return f;
}

// Rewards and marks from the events in time order, one at a time, then the feedback
// periods (by the one rule, from the events that rule reads) and the figures made of them.
class EventTaker {
 public:
  // The session is held by reference and must outlive the taker. Minutes are rounded up: at a rate
  // of 256 a minute is 15,360 samples, so 15,361 samples make 2 minutes. Both callers pass a rate
  // that event_clock has accepted.
  EventTaker(std::uint64_t samples, const events::EventClock& clock, std::uint16_t rate, Session& s)
      : s_(s),
        end_(clock.seconds_of_sample(static_cast<double>(samples))),
        // Enough minutes for the whole recording, and more when rewards lie past its end.
        minutes_((samples + 60ull * rate - 1) / (60ull * rate)) {}

  // Kinds other than rewards and marks are ignored. A reward's minute is kept as an index into the
  // per-minute counts, and minutes_ grows to cover it: a reward in minute 12, counted from 0,
  // makes at least 13 minutes.
  void take(unsigned kind, std::uint32_t tick, const std::optional<std::string>& text) {
    if (kind == +ActionKind::reward) {
      s_.reward_times.push_back(seconds_of(tick));
      reward_minutes_.push_back(tick / kTicksPerMinute);
      minutes_ = std::max<std::uint64_t>(minutes_, tick / kTicksPerMinute + 1);
    } else if (rawfile::is_mark_kind(kind)) {
      s_.marks.push_back(SessionMark{seconds_of(tick), text.value_or(std::string())});
    }
  }

  // To be called once, since it appends to the periods and adds to the feedback seconds. The
  // events passed need only include those the feedback rule reads.
  void finish(std::span<const rawfile::RecordingEvent> events) {
    SessionFigures& f = s_.figures;
    for (const events::FeedbackPeriod& p : events::feedback_periods(events, events::ticks_of_seconds(end_)))
      s_.periods.push_back(FeedbackPeriod{events::seconds_of_ticks(p.start), events::seconds_of_ticks(p.end)});
    f.seconds = end_;
    f.feedback_periods = s_.periods.size();
    for (const FeedbackPeriod& p : s_.periods) f.feedback_seconds += p.end - p.start;
    f.rewards = s_.reward_times.size();
    // At least one minute, so a recording without samples or rewards still gets a single zero
    // count.
    f.rewards_by_minute.assign(std::max<std::uint64_t>(minutes_, 1), 0);
    for (const std::uint64_t minute : reward_minutes_) ++f.rewards_by_minute[minute];
    // The rate is per minute of feedback, not of recording: 12 rewards in 180 seconds of feedback
    // give 4. Without feedback time the figure is left without a value, which avoids a division by
    // zero.
    if (f.feedback_seconds > 0) f.rewards_per_minute = static_cast<double>(f.rewards) / (f.feedback_seconds / 60.0);
    f.marks = s_.marks.size();
  }

 private:
  Session& s_;
  double end_;
  std::uint64_t minutes_;
  std::vector<std::uint64_t> reward_minutes_;
};

// take_streamed passes the feedback rule these kinds alone, while take_held passes it every event.
// A further kind the rule came to read would have to be added here, or the two paths would give
// different periods.
bool is_feedback_kind(unsigned kind) {
  return kind == +ActionKind::feedback_start || kind == +ActionKind::feedback_pause || kind == +ActionKind::end;
}

// How many events are marks, and whether the events come in time order (as recordings are
// written), from a walk that keeps nothing.
struct EventOrder {
  std::size_t marks = 0;
  bool in_order = true;
};

// Equal times count as in order. Records that are not events are skipped, so a setting out of
// order does not cause the events to be held and sorted.
EventOrder event_order(common::ByteView file, std::uint32_t base) {
  EventOrder order;
  std::uint32_t last = 0;
  rawfile::walk_control_chain(file, base, [&](const rawfile::RecordView& r) {
    if (!rawfile::is_event_code(r.code)) return;
    if (rawfile::is_mark_kind(rawfile::action_of(r.code))) ++order.marks;
    if (r.time < last) order.in_order = false;
    last = r.time;
  });
  return order;
}

// The events taken as the chain is walked: in time order already, so only those the
// feedback rule reads are kept, and a recording of millions of events needs no list of them.
common::Outcome take_streamed(common::ByteView recording, const std::string& file, std::size_t marks,
                              std::optional<EventTaker>& taker, Session& s) {
  s.marks.reserve(marks);
  std::vector<rawfile::RecordingEvent> feedback;
  common::Outcome clock_refused;
  rawfile::EventStream stream;
  // The taker needs the length and rate, so it is made here. If the clock is refused the taker
  // stays empty, the events are dropped, and the cause is returned once the stream has ended.
  stream.begin = [&](const rawfile::RecordingInfo& info) {
    const auto clock = events::event_clock(info.rate);
    if (clock)
      taker.emplace(info.length, *clock, info.rate, s);
    else
      clock_refused = clock.outcome;
  };
  stream.event = [&](rawfile::RecordingEvent&& e) {
    if (!taker) return;
    // Must come before the push below, which moves the event and its text away.
    taker->take(e.kind, e.time, e.text);
    if (is_feedback_kind(e.kind)) feedback.push_back(std::move(e));
  };
  if (auto streamed = rawfile::stream_rawinfo(recording, stream, 0, file); !streamed) return streamed;
  if (!taker) return clock_refused;
  taker->finish(feedback);
  return {};
}

// The same from every event held, sorted by time first (equal times keep file order).
common::Outcome take_held(common::ByteView recording, const std::string& file, std::optional<EventTaker>& taker,
                          Session& s) {
  auto info = rawfile::rawinfofd(recording, 0, file);
  if (!info) return info.outcome;
  const auto clock = events::event_clock(info->rate);
  if (!clock) return clock.outcome;
  taker.emplace(info->length, *clock, info->rate, s);
  // The ordered entries carry an index back into info->events, where the text is.
  for (const events::Event& e : events::time_ordered(info->events))
    taker->take(+e.kind, e.tick, info->events[e.index].text);
  taker->finish(info->events);
  return {};
}

common::Checked<Session> read_chain(common::ByteView recording, const std::string& file) {
  common::Checked<Session> result;
  const auto header = rawfile::read_recording_header(recording);
  // Without a header there is no chain to walk, so the order keeps its default and take_streamed
  // is the one to read the recording and report a failure.
  const EventOrder order = header ? event_order(recording, header->CONTROLOFFSET) : EventOrder{};
  Session s;
  std::optional<EventTaker> taker;
  if (auto taken =
          order.in_order ? take_streamed(recording, file, order.marks, taker, s) : take_held(recording, file, taker, s);
      !taken) {
    result.outcome = common::in_file(std::move(taken), file);
    return result;
  }
  // Copied into strings, because the Session outlives the recording's bytes when it is read from a
  // path.
  s.client_code = std::string(rawfile::cstring(header->CLIENTCODE));
  s.client_name = std::string(rawfile::cstring(header->CLIENTNAME));
  s.figures.file = file;
  s.figures.start = rawfile::iso_date_time(header->DATECODE, header->TIMECODE);
  s.thresholds = by_stream(group_settings(recording, header->CONTROLOFFSET, ActionGroup::threshold));
  s.low_edges = by_stream(group_settings(recording, header->CONTROLOFFSET, ActionGroup::low_frequency));
  s.high_edges = by_stream(group_settings(recording, header->CONTROLOFFSET, ActionGroup::high_frequency));
  for (const StreamThresholds& t : s.thresholds) s.figures.thresholds.push_back(figures_of(t));
  // Moved only now: the taker writes through a reference to s, and it is not used after this.
  result.value = std::move(s);
  return result;
}

}  // namespace

common::Checked<Session> read_session(common::ByteView recording, const std::string& file) {
  auto result = read_chain(recording, file);
  if (!result) {
    // A recording cut inside its last control block has figures up to the block before it.
    const auto kept = rawfile::whole_blocks(recording);
    // If nothing can be salvaged, the first failure is returned, as it concerns the recording as
    // given and not the shortened copy.
    if (!kept) return result;
    auto salvaged = read_chain(kept->bytes, file);
    if (!salvaged) return result;
    salvaged->figures.warnings.push_back(common::in_file(kept->warning, file));
    result = std::move(salvaged);
  }
  // Reached only with a session in hand, read whole or salvaged. A channel count that does not
  // pass adds a warning and leaves the figures standing.
  if (auto count = rawfile::channel_count_outcome(recording); !count)
    result->figures.warnings.push_back(common::in_file(std::move(count), file));
  return result;
}

// The latest finite setting at or before the time, or the earliest finite one when the time lies
// before them all. With steps of 5 at 10 s and 8 at 20 s, time 3 gives 5, time 15 gives 5 and time
// 20 gives 8. There is no value when no step is finite.
std::optional<double> setting_at(const StreamThresholds& settings, double time) {
  std::optional<double> first;
  std::optional<double> last;
  for (const ThresholdStep& s : settings.steps) {
    if (!std::isfinite(s.value)) continue;
    // Set ahead of the time check, so that a time before every step still finds it.
    if (!first) first = s.value;
    if (s.time > time) break;
    last = s.value;
  }
  return last ? last : first;
}

// Unlike setting_at, gives no value before the first step and returns a non-finite value as it
// stands. With the same two steps, time 3 gives nothing and time 15 gives 5.
std::optional<double> drawn_step_at(const StreamThresholds& settings, double time) {
  std::optional<double> value;
  for (const ThresholdStep& s : settings.steps) {
    if (s.time > time) break;
    value = s.value;
  }
  return value;
}

// The pointer leads into the vector given, so it holds only while that vector is alive and
// unchanged. It is null for a stream without settings.
const StreamThresholds* of_stream(const std::vector<StreamThresholds>& all, unsigned stream) {
  for (const StreamThresholds& t : all)
    if (t.stream == stream) return &t;
  return nullptr;
}

// The opened recording stays in scope until its bytes have been read. A file that cannot be opened
// gives the cause and no session.
common::Checked<Session> read_session(const std::filesystem::path& recording) {
  auto opened = rawfile::open_recording(recording, common::ReadPattern::sparse);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  return read_session(opened->bytes(), recording.string());
}

}  // namespace pravex::session
