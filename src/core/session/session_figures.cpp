#include "session/session_figures.hpp"

#include <algorithm>
#include <map>

#include "actions/decoder.hpp"
#include "events/event_clock.hpp"
#include "events/recording_events.hpp"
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

constexpr std::uint64_t kTicksPerMinute = 60 * events::kEventTicksPerSecond;

double seconds_of(std::uint32_t ticks) { return events::seconds_of_ticks(ticks); }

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

// Feedback periods, rewards and marks from the events in time order.
void take_events(const std::vector<rawfile::RecordingEvent>& events, std::uint64_t samples,
                 const events::EventClock& clock, std::uint16_t rate, Session& s) {
  const double end = clock.seconds_of_sample(static_cast<double>(samples));
  SessionFigures& f = s.figures;
  // Enough minutes for the whole recording, and more when rewards lie past its end.
  std::uint64_t minutes = (samples + 60ull * rate - 1) / (60ull * rate);
  for (const events::FeedbackPeriod& p : events::feedback_periods(events, events::ticks_of_seconds(end)))
    s.periods.push_back(FeedbackPeriod{events::seconds_of_ticks(p.start), events::seconds_of_ticks(p.end)});
  for (const events::Event& e : events::time_ordered(events)) {
    const double at = seconds_of(e.tick);
    if (e.kind == ActionKind::reward) {
      s.reward_times.push_back(at);
      minutes = std::max<std::uint64_t>(minutes, e.tick / kTicksPerMinute + 1);
    } else if (rawfile::is_mark_kind(+e.kind)) {
      s.marks.push_back(SessionMark{at, events[e.index].text.value_or(std::string())});
    }
  }

  f.seconds = end;
  f.feedback_periods = s.periods.size();
  for (const FeedbackPeriod& p : s.periods) f.feedback_seconds += p.end - p.start;
  f.rewards = s.reward_times.size();
  f.rewards_by_minute.assign(std::max<std::uint64_t>(minutes, 1), 0);
  for (const rawfile::RecordingEvent& e : events)
    if (e.kind == +ActionKind::reward) ++f.rewards_by_minute[e.time / kTicksPerMinute];
  if (f.feedback_seconds > 0) f.rewards_per_minute = static_cast<double>(f.rewards) / (f.feedback_seconds / 60.0);
  f.marks = s.marks.size();
}

}  // namespace

common::Checked<Session> read_session(common::ByteView recording, const std::string& file) {
  common::Checked<Session> result;
  auto info = rawfile::rawinfofd(recording, 0, file);
  if (!info) {
    result.outcome = common::in_file(std::move(info.outcome), file);
    return result;
  }
  const auto clock = events::event_clock(info->rate);
  if (!clock) {
    result.outcome = common::in_file(clock.outcome, file);
    return result;
  }
  const auto header = rawfile::read_recording_header(recording);  // checked by the summary
  Session s;
  s.client_code = std::string(rawfile::cstring(header->CLIENTCODE));
  s.client_name = std::string(rawfile::cstring(header->CLIENTNAME));
  s.figures.file = file;
  s.figures.start = rawfile::iso_date_time(header->DATECODE, header->TIMECODE);
  take_events(info->events, info->length, *clock, info->rate, s);
  s.thresholds = by_stream(threshold_settings(recording, header->CONTROLOFFSET));
  for (const StreamThresholds& t : s.thresholds) s.figures.thresholds.push_back(figures_of(t));
  result.value = std::move(s);
  return result;
}

common::Checked<Session> read_session(const std::filesystem::path& recording) {
  auto opened = rawfile::open_recording(recording, common::ReadPattern::sparse);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  return read_session(opened->bytes(), recording.string());
}

}  // namespace pravex::session
