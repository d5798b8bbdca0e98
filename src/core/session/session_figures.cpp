#include "session/session_figures.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "actions/decoder.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::session {

namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;

constexpr double kTicksPerSecond = 256.0;
constexpr std::uint64_t kTicksPerMinute = 60 * 256;

double seconds_of(std::uint32_t ticks) { return ticks / kTicksPerSecond; }

struct ThresholdSetting {
  std::uint32_t time;
  unsigned stream;
  double value;
};

// The threshold settings of the control chain, decoded as the listing decodes them, in time
// order (equal times in file order).
std::vector<ThresholdSetting> threshold_settings(common::ByteView file, std::uint32_t base) {
  std::vector<ThresholdSetting> out;
  bool in_order = true;
  rawfile::walk_control_chain(file, base, [&](const rawfile::RecordView& r) {
    const actions::ActionCode code = actions::decode_action(r.code);
    if (code.group != +ActionGroup::threshold || code.action != +ActionKind::set) return;
    if (!out.empty() && r.time < out.back().time) in_order = false;
    out.push_back(ThresholdSetting{r.time, code.stream, actions::dbl_value(r.payload_text())});
  });
  if (!in_order) std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return out;
}

std::vector<StreamThresholds> by_stream(const std::vector<ThresholdSetting>& settings) {
  std::map<unsigned, std::vector<ThresholdStep>> streams;
  for (const ThresholdSetting& s : settings) streams[s.stream].push_back(ThresholdStep{seconds_of(s.time), s.value});
  std::vector<StreamThresholds> out;
  out.reserve(streams.size());
  for (auto& [stream, steps] : streams) out.push_back(StreamThresholds{stream, std::move(steps)});
  return out;
}

ThresholdFigures figures_of(const StreamThresholds& t) {
  ThresholdFigures f{t.stream, t.steps.front().value, t.steps.back().value, t.steps.front().value,
                     t.steps.front().value};
  for (const ThresholdStep& s : t.steps) {
    f.min = std::min(f.min, s.value);
    f.max = std::max(f.max, s.value);
  }
  return f;
}

// Feedback periods, rewards and marks from the events in time order, one event at a time,
// so that a recording of millions of events needs no list of them.
class EventTaker {
 public:
  EventTaker(std::uint64_t samples, std::uint16_t rate, Session& s)
      : s_(s), samples_(samples), rate_(rate), minutes_((samples + 60ull * rate - 1) / (60ull * rate)) {}

  void add(const rawfile::RecordingEvent& e) {
    const double at = seconds_of(e.time);
    if (e.kind == +ActionKind::feedback_start) {
      if (!running_) opened_ = at;
      running_ = true;
    } else if (e.kind == +ActionKind::feedback_pause || e.kind == +ActionKind::end) {
      if (running_) s_.periods.push_back(FeedbackPeriod{opened_, at});
      running_ = false;
    } else if (e.kind == +ActionKind::reward) {
      s_.reward_times.push_back(at);
      reward_minutes_.push_back(e.time / kTicksPerMinute);
      // Enough minutes for the whole recording, and more when rewards lie past its end.
      minutes_ = std::max<std::uint64_t>(minutes_, e.time / kTicksPerMinute + 1);
    } else if (rawfile::is_mark_kind(e.kind)) {
      s_.marks.push_back(SessionMark{at, e.text.value_or(std::string())});
    }
  }

  void finish() {
    const double end = static_cast<double>(samples_) / rate_;
    SessionFigures& f = s_.figures;
    if (running_) s_.periods.push_back(FeedbackPeriod{opened_, std::max(opened_, end)});
    f.seconds = end;
    f.feedback_periods = s_.periods.size();
    for (const FeedbackPeriod& p : s_.periods) f.feedback_seconds += p.end - p.start;
    f.rewards = s_.reward_times.size();
    f.rewards_by_minute.assign(std::max<std::uint64_t>(minutes_, 1), 0);
    for (const std::uint64_t minute : reward_minutes_) ++f.rewards_by_minute[minute];
    if (f.feedback_seconds > 0) f.rewards_per_minute = static_cast<double>(f.rewards) / (f.feedback_seconds / 60.0);
    f.marks = s_.marks.size();
  }

 private:
  Session& s_;
  std::uint64_t samples_;
  std::uint16_t rate_;
  std::uint64_t minutes_;
  bool running_ = false;
  double opened_ = 0;
  std::vector<std::uint64_t> reward_minutes_;
};

// The events of the chain, walked as they stand: how many are marks, and whether they come
// in time order (as recordings are written).
struct EventOrder {
  std::size_t marks = 0;
  bool in_order = true;
};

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

}  // namespace

common::Checked<Session> read_session(common::ByteView recording, const std::string& file) {
  common::Checked<Session> result;
  const auto fail = [&](common::Outcome outcome) {
    result.outcome = common::in_file(std::move(outcome), file);
    return result;
  };
  const auto header = rawfile::read_recording_header(recording);
  // Events in time order are taken as the chain is walked; the few recordings that are not
  // in order have theirs sorted first (a stable sort: equal times keep file order).
  const EventOrder order = header ? event_order(recording, header->CONTROLOFFSET) : EventOrder{};
  Session s;
  s.marks.reserve(order.marks);
  std::optional<EventTaker> taker;
  std::vector<rawfile::RecordingEvent> unordered;
  rawfile::EventStream stream;
  stream.begin = [&](const rawfile::RecordingInfo& info) {
    if (info.rate != 0) taker.emplace(info.length, info.rate, s);
  };
  stream.event = [&](rawfile::RecordingEvent&& e) {
    if (!taker) return;
    if (order.in_order)
      taker->add(e);
    else
      unordered.push_back(std::move(e));
  };
  if (auto streamed = rawfile::stream_rawinfo(recording, stream, 0, file); !streamed) return fail(std::move(streamed));
  if (!taker) {
    return fail(common::failed_at_byte(common::ReadStatus::malformed, rawfile::raw_offsets::CLOCKRATE,
                                       "CLOCKRATE at byte " + std::to_string(rawfile::raw_offsets::CLOCKRATE) +
                                           " is 0, so the recording has no length in seconds"));
  }
  if (!unordered.empty()) {
    std::stable_sort(unordered.begin(), unordered.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    for (const auto& e : unordered) taker->add(e);
  }
  taker->finish();
  s.client_code = std::string(rawfile::cstring(header->CLIENTCODE));
  s.client_name = std::string(rawfile::cstring(header->CLIENTNAME));
  s.figures.file = file;
  s.figures.start = rawfile::iso_date_time(header->DATECODE, header->TIMECODE);
  s.thresholds = by_stream(threshold_settings(recording, header->CONTROLOFFSET));
  for (const StreamThresholds& t : s.thresholds) s.figures.thresholds.push_back(figures_of(t));
  result.value = std::move(s);
  return result;
}

common::Checked<Session> read_session(const std::filesystem::path& recording) {
  auto opened = rawfile::open_recording(recording);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  return read_session(opened->bytes(), recording.string());
}

}  // namespace pravex::session
