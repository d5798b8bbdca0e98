/*
 * Turns a session's logged band settings and a recording's samples into per-stream amplitude
 * figures over sliding windows. Planning comes first: channel choices are checked, then streams
 * lacking a band, a channel or enough samples are dropped with a note. The surviving plans run in
 * parallel, each job walking its channel window by window, looking up the settings in force and
 * tallying amplitudes and threshold crossings. The window loop relies on the checks made while
 * planning, so it dereferences settings and subtracts lengths without testing them again.
 */
#include "signal/bands.hpp"

#include <cmath>
#include <memory>
#include <set>

#include "common/text.hpp"
#include "rawfile/recording_file.hpp"
#include "signal/parallel.hpp"
#include "signal/signal_clock.hpp"

namespace pravex::signal {

namespace {

// The note for a channel that is too short spells out "2 s", so that text has to change together
// with this value.
constexpr double kWindowSeconds = 2.0;
constexpr double kStepSeconds = 1.0;

std::string hz(double v) { return common::shortest_decimal(v) + " Hz"; }

// The end is exclusive: a period from 10 to 20 takes a window centred at 10 s but not one centred
// at 20 s.
bool in_a_period(const std::vector<session::FeedbackPeriod>& periods, double t) {
  for (const session::FeedbackPeriod& p : periods)
    if (p.start <= t && t < p.end) return true;
  return false;
}

// Pointers borrowed from the session and the recording, which must outlive the plan. In a finished
// plan only `threshold` may be null; the stream then gets amplitudes but no judgement.
struct StreamPlan {
  unsigned stream = 0;
  const session::StreamThresholds* low = nullptr;
  const session::StreamThresholds* high = nullptr;
  const session::StreamThresholds* threshold = nullptr;
  const SignalChannel* channel = nullptr;
};

// The windows of one stream and their figures; `note` gets what the stream's band lacked.
StreamBands stream_bands(const StreamPlan& plan, const session::Session& s, const BandsOptions& options,
                         std::size_t minutes, std::string& note) {
  const SignalChannel& c = *plan.channel;
  StreamBands out;
  out.stream = plan.stream;
  out.channel = c.index;
  out.site = c.site;
  out.rate = c.rate;
  const std::size_t nperseg = segment_length(kWindowSeconds, c.rate);
  // At least one sample, since the step is a divisor below and a zero step would never advance.
  const std::size_t step = std::max<std::size_t>(1, segment_length(kStepSeconds, c.rate));
  // The subtraction is unsigned, so the channel must hold at least one window; planning ensures
  // it. At 256 samples per second, 10 s gives (2560 - 512) / 256 + 1 = 9 windows, and a remainder
  // shorter than a step is left unused.
  const std::size_t count = (c.values.size() - nperseg) / step + 1;
  // Built inside the job, so parallel streams do not share one.
  SegmentPsd psd(nperseg, c.rate);
  const double df = psd.bin_width();
  // The band changes seldom: its bins are found again only when it does.
  double bins_lo = std::nan(""), bins_hi = std::nan("");
  std::optional<BinRange> bins;
  std::vector<std::size_t> above_in_minute(minutes, 0), judged_in_minute(minutes, 0);
  std::size_t above = 0, judged = 0, measured = 0;
  double amplitude_sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t first = i * step;
    const double t = seconds_of_sample(static_cast<double>(first) + static_cast<double>(nperseg) / 2.0, c.rate);
    // Dereferenced untested: planning kept only streams with a finite value for both edges, and
    // setting_at then finds one for whatever time it is given.
    const double lo = *session::setting_at(*plan.low, t);
    const double hi = *session::setting_at(*plan.high, t);
    const std::optional<double> threshold =
        plan.threshold ? session::setting_at(*plan.threshold, t) : std::optional<double>();
    // The NaN start values compare unequal to everything, so the first window always looks its
    // bins up.
    if (!(lo == bins_lo && hi == bins_hi)) {
      bins = band_bins(c.rate, nperseg, lo, hi);
      bins_lo = lo;
      bins_hi = hi;
    }
    const std::optional<double> amplitude =
        bins ? std::optional<double>(psd.band_amplitude(c.values.data() + first, *bins)) : std::nullopt;
    // Only the first window without a bin is reported, so a stream adds at most one such note.
    if (!amplitude && note.empty())
      note = "stream " + std::to_string(plan.stream) + ": the band " + hz(lo) + " to " + hz(hi) + " in force at " +
             common::shortest_decimal(t) + " s holds no frequency bin (bins lie " + hz(df) +
             " apart); its windows have no amplitude";
    const bool excluded = overlaps_any(options.excluded, 0.0, first, nperseg, c.rate);
    const bool feedback = in_a_period(s.periods, t);
    std::optional<bool> is_above;
    // Strictly greater: an amplitude equal to the threshold is judged, but not as above.
    if (amplitude && threshold && !excluded) is_above = *amplitude > *threshold;
    // No threshold is needed for the mean, so `measured` can exceed `judged`.
    if (feedback && !excluded && amplitude) {
      amplitude_sum += *amplitude;
      ++measured;
    }
    // This tests that a judgement exists, not that it is true; windows below the threshold must
    // count in the denominator.
    if (feedback && is_above) {
      ++judged;
      above += *is_above ? 1 : 0;
      // A centre at 59.5 s goes to item 0 and one at 60 s to item 1. The clamp keeps a time on the
      // far edge inside the last item.
      const auto minute = std::min<std::size_t>(static_cast<std::size_t>(t / 60.0), minutes - 1);
      ++judged_in_minute[minute];
      above_in_minute[minute] += *is_above ? 1 : 0;
    }
    // Every window is appended to every list, excluded or not, so index i means the same window in
    // all of them.
    out.times.push_back(t);
    out.low.push_back(lo);
    out.high.push_back(hi);
    out.amplitude.push_back(amplitude);
    out.threshold.push_back(threshold);
    out.above.push_back(is_above);
    out.in_feedback.push_back(feedback);
    out.excluded.push_back(excluded);
  }
  if (measured > 0) out.mean_amplitude = amplitude_sum / static_cast<double>(measured);
  if (judged > 0) out.percent_above = 100.0 * static_cast<double>(above) / static_cast<double>(judged);
  // A minute with no judged window yields nothing rather than 0 percent, which would read as never
  // above.
  for (std::size_t m = 0; m < minutes; ++m)
    out.percent_above_by_minute.push_back(judged_in_minute[m] > 0
                                              ? std::optional<double>(100.0 * static_cast<double>(above_in_minute[m]) /
                                                                      static_cast<double>(judged_in_minute[m]))
                                              : std::nullopt);
  return out;
}

// The time 0 is arbitrary: setting_at falls back to the first finite value, so the answer is
// whether one exists at all.
bool logs_a_value(const session::StreamThresholds* settings) {
  return settings && session::setting_at(*settings, 0.0).has_value();
}

}  // namespace

// With samples on channels 1 and 2 only, stream 2 gets channel 2, while streams 0 and 7 both get
// channel 1.
std::optional<std::size_t> stream_channel(std::span<const bool> has_samples, unsigned stream) {
  if (stream < has_samples.size() && has_samples[stream]) return stream;
  for (std::size_t c = 0; c < has_samples.size(); ++c)
    if (has_samples[c]) return c;
  return std::nullopt;
}

std::optional<std::size_t> stream_channel(const SignalRecording& r, unsigned stream) {
  const std::size_t n = r.channels.size();
  const auto has = std::make_unique<bool[]>(n);  // std::vector<bool> gives no span
  for (std::size_t c = 0; c < n; ++c) has[c] = r.channels[c].has_samples();
  return stream_channel(std::span<const bool>(has.get(), n), stream);
}

// The set removes streams found in several groups and puts them in number order, which the plans,
// results and notes then follow.
std::vector<unsigned> band_streams(const session::Session& s) {
  std::set<unsigned> streams;
  for (const auto* group : {&s.thresholds, &s.low_edges, &s.high_edges})
    for (const session::StreamThresholds& t : *group) streams.insert(t.stream);
  return {streams.begin(), streams.end()};
}

common::Checked<RecordingBands> band_amplitudes(const SignalRecording& r, const session::Session& s,
                                                const BandsOptions& options) {
  using common::ReadStatus;
  RecordingBands result;
  result.file = r.file;
  // Every entry is checked, even for a stream the session never logs, and one bad entry fails the
  // whole call before anything is computed. Messages give the channel counted from 1, the option
  // from 0.
  for (const auto& [stream, channel] : options.stream_channel) {
    if (channel >= r.channels.size())
      return {std::nullopt,
              common::in_file(
                  common::failed(ReadStatus::wrong_shape, "stream " + std::to_string(stream) + " is to use channel " +
                                                              std::to_string(channel + 1) + ", but the recording has " +
                                                              std::to_string(r.channels.size()) + " channels"),
                  r.file)};
    if (!r.channels[channel].has_samples())
      return {std::nullopt, common::in_file(common::failed(ReadStatus::wrong_shape,
                                                           "stream " + std::to_string(stream) + " is to use " +
                                                               channel_name(r.channels[channel]) + ", but " +
                                                               r.channels[channel].why_empty),
                                            r.file)};
  }
  std::vector<StreamPlan> plans;
  for (const unsigned stream : band_streams(s)) {
    StreamPlan plan;
    plan.stream = stream;
    plan.low = session::of_stream(s.low_edges, stream);
    plan.high = session::of_stream(s.high_edges, stream);
    plan.threshold = session::of_stream(s.thresholds, stream);
    const std::string name = "stream " + std::to_string(stream);
    // When both edges are missing, the note names only Low Freq.
    if (!logs_a_value(plan.low) || !logs_a_value(plan.high)) {
      result.notes.push_back(name + " left out: it logs no " + (logs_a_value(plan.low) ? "High Freq" : "Low Freq") +
                             " setting, so it has no band");
      continue;
    }
    const auto chosen = options.stream_channel.count(stream)
                            ? std::optional<std::size_t>(options.stream_channel.at(stream))
                            : stream_channel(r, stream);
    if (!chosen) {
      result.notes.push_back(name + " left out: no channel has samples");
      continue;
    }
    plan.channel = &r.channels[*chosen];
    const std::size_t nperseg = segment_length(kWindowSeconds, plan.channel->rate);
    // This guards the unsigned window count in stream_bands; a channel of exactly one window
    // passes and gives one window.
    if (nperseg < 2 || plan.channel->values.size() < nperseg) {
      result.notes.push_back(
          name + " left out: " + channel_name(*plan.channel) + " holds " +
          common::shortest_decimal(static_cast<double>(plan.channel->values.size()) / plan.channel->rate) +
          " s, less than one window of 2 s");
      continue;
    }
    plans.push_back(plan);
  }
  // Sized before the jobs start, so each writes only its own slot and needs no lock.
  result.streams.resize(plans.size());
  std::vector<std::string> notes(plans.size());
  run_parallel(plans.size(), options.threads, [&](std::size_t i, unsigned) {
    // Every minute of the recording, and of the channel where it runs longer.
    const SignalChannel& c = *plans[i].channel;
    const double seconds = std::max(s.figures.seconds, static_cast<double>(c.values.size()) / c.rate);
    // The small allowance keeps rounding noise from adding an empty minute: 120 s gives 2 items,
    // 121 s gives 3, and a very short recording still gets 1.
    const auto minutes = static_cast<std::size_t>(std::max(1.0, std::ceil(seconds / 60.0 - 1e-9)));
    result.streams[i] = stream_bands(plans[i], s, options, minutes, notes[i]);
  });
  // Gathered after the run in plan order, so the notes do not depend on which thread finished
  // first.
  for (std::string& note : notes)
    if (!note.empty()) result.notes.push_back(std::move(note));
  return {std::move(result), {}};
}

// Signals and session are read from the same opened bytes, and the first step to fail hands its
// outcome back unchanged.
common::Checked<RecordingBands> band_amplitudes(const std::filesystem::path& recording, const BandsOptions& options) {
  auto opened = rawfile::open_recording(recording);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  auto signals = read_signals(opened->bytes(), recording.string());
  if (!signals) return {std::nullopt, std::move(signals.outcome)};
  auto s = session::read_session(opened->bytes(), recording.string());
  if (!s) return {std::nullopt, std::move(s.outcome)};
  return band_amplitudes(*signals, *s, options);
}

}  // namespace pravex::signal
