/*
 * Computes band amplitudes, ratios and threshold figures of an EEG recording, over the feedback
 * periods and over baseline stretches. A stretch is analysed by inversion: the time outside it
 * joins the artifact spans as time to leave out, and one spectrum per channel is made from what
 * remains. brain_figures combines the per-stream figures with these spectra, taking periods and
 * marks from the session. recording_brain_figures goes before it, reading the signals and, on
 * request, finding the artifacts to exclude.
 */
#include "analysis/brain_figures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "artifacts/excluded_figures.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "common/text.hpp"

namespace pravex::analysis {

// Neighbouring bands share an edge and band_power includes both ends, so a bin at exactly 4 counts
// in delta and in theta. The order here is the order of SpectralFigures::bands.
const ClassicBand kClassicBands[6] = {{"delta", 1, 4}, {"theta", 4, 8},  {"alpha", 8, 12},
                                      {"smr", 12, 15}, {"beta", 15, 20}, {"high_beta", 20, 30}};

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// The power of a spectrum over lo <= f <= hi (uV^2), nothing when no bin lies there.
std::optional<double> band_power(const signal::Spectrum& s, double lo, double hi) {
  if (s.segments == 0 || s.frequencies.size() < 2) return std::nullopt;
  // The bin width comes from the first two bins and is applied to all, so the bins must be evenly
  // spaced. Three bins of density 2 at a spacing of 0.5 give a power of 3.
  const double df = s.frequencies[1] - s.frequencies[0];
  double sum = 0;
  bool any = false;
  for (std::size_t k = 0; k < s.frequencies.size(); ++k)
    if (s.frequencies[k] >= lo && s.frequencies[k] <= hi) sum += s.psd[k] * df, any = true;
  if (!any) return std::nullopt;
  return sum;
}

// Everything outside the stretches, as spans to leave out, plus the given ones.
std::vector<signal::TimeSpan> outside(std::span<const signal::TimeSpan> within,
                                      std::span<const signal::TimeSpan> excluded) {
  // Stretches must come in ascending order; overlaps are absorbed by the max. {10, 20} and {30,
  // 40} leave out everything up to 10, 20 to 30, and 40 onwards. With no stretch at all, the whole
  // time is left out.
  std::vector<signal::TimeSpan> out(excluded.begin(), excluded.end());
  double from = -kForever;
  for (const signal::TimeSpan& w : within) {
    if (w.from > from) out.push_back({from, w.from});
    from = std::max(from, w.to);
  }
  out.push_back({from, kForever});
  return out;
}

// Only `text` is lowered, so `what` must be given in small letters.
bool mentions(const std::string& text, std::string_view what) {
  return common::lower_ascii(text).find(what) != std::string::npos;
}

// The stretches from each "eyes closed" mark to the next "eyes open" mark.
std::vector<Baseline> eyes_closed_stretches(const session::Session& s, double end) {
  std::vector<Baseline> out;
  bool closed = false;
  double since = 0;
  // Relies on marks in time order. A second "eyes closed" keeps the first start, and an "eyes
  // open" without a stretch under way is ignored.
  for (const session::SessionMark& m : s.marks) {
    if (mentions(m.text, "eyes closed")) {
      if (!closed) closed = true, since = m.time;
    } else if (mentions(m.text, "eyes open") && closed) {
      out.push_back({"eyes_closed", since, m.time, false, {}});
      closed = false;
    }
  }
  // No closing mark came, so the stretch runs to the end of the session and is flagged as
  // open-ended.
  if (closed) out.push_back({"eyes_closed", since, end, true, {}});
  return out;
}

}  // namespace

std::vector<ChannelSpectrum> spectra_within(const signal::SignalRecording& eeg,
                                            std::span<const signal::TimeSpan> within,
                                            const std::vector<artifacts::ArtifactSpan>& excluded) {
  std::vector<ChannelSpectrum> out;
  for (const signal::SignalChannel& c : eeg.channels) {
    // Channels without samples get no entry, so match results by their channel field, not by
    // position.
    if (!c.has_samples()) continue;
    const std::vector<signal::TimeSpan> own = artifacts::time_spans(excluded, c.index);
    const std::vector<signal::TimeSpan> left_out = outside(within, own);
    signal::WelchOptions o;
    o.excluded = left_out;
    auto spectrum = signal::welch(c.values, c.rate, o);
    out.push_back({c.index, c.site, std::move(spectrum.value)});
  }
  return out;
}

std::vector<signal::TimeSpan> feedback_stretches(const session::Session& session) {
  std::vector<signal::TimeSpan> out;
  for (const session::FeedbackPeriod& p : session.periods) out.push_back({p.start, p.end});
  return out;
}

std::vector<SpectralFigures> spectral_within(const signal::SignalRecording& eeg,
                                             std::span<const signal::TimeSpan> within,
                                             const std::vector<artifacts::ArtifactSpan>& excluded) {
  std::vector<SpectralFigures> out;
  for (const ChannelSpectrum& c : spectra_within(eeg, within, excluded)) {
    SpectralFigures f;
    f.channel = c.channel;
    f.site = c.site;
    // Sized before the spectrum is looked at, so a channel without one still has an empty slot per
    // band.
    f.bands.assign(std::size(kClassicBands), std::nullopt);
    if (const auto& spectrum = c.spectrum) {
      f.segments = spectrum->segments;
      // Bands are reported as amplitudes, the square root of power: 9 uV^2 becomes 3 uV.
      for (std::size_t b = 0; b < std::size(kClassicBands); ++b)
        if (const auto p = band_power(*spectrum, kClassicBands[b].low, kClassicBands[b].high))
          f.bands[b] = std::sqrt(*p);
      // The ratio has its own band limits and takes powers, not the amplitudes above. It stays
      // unset unless both bands contain a bin.
      const auto theta = band_power(*spectrum, signal::kRatioThetaLow, signal::kRatioThetaHigh);
      const auto beta = band_power(*spectrum, kRatioBetaLow, kRatioBetaHigh);
      if (theta && beta) f.theta_beta_ratio = signal::theta_beta_ratio(*theta, *beta);
    }
    out.push_back(std::move(f));
  }
  return out;
}

common::Checked<BrainFigures> brain_figures(const signal::SignalRecording& eeg, const session::Session& session,
                                            const BrainOptions& options) {
  BrainFigures b;
  const double end = session.figures.seconds;
  b.excluded = options.excluded;
  b.excluded_seconds = artifacts::excluded_seconds(options.excluded, std::nullopt, end);
  // A session of zero length reports 0 instead of dividing by zero.
  b.excluded_percent = end > 0 ? 100 * b.excluded_seconds / end : 0;

  signal::BandsOptions bo;
  bo.stream_channel = options.stream_channel;
  bo.threads = options.threads;
  auto bands = artifacts::bands_without(eeg, session, options.excluded, bo);
  if (!bands) return {std::nullopt, std::move(bands.outcome)};
  b.notes = bands->notes;
  for (const signal::StreamBands& s : bands->streams) {
    StreamFigures f;
    f.stream = s.stream;
    f.channel = s.channel;
    f.site = s.site;
    for (std::size_t i = 0; i < s.times.size(); ++i) {
      // Low and high moving together count as one change.
      if (i && (s.low[i] != s.low[i - 1] || s.high[i] != s.high[i - 1])) ++f.changes;
      // Takes the band in force at the first feedback sample; earlier settings still count towards
      // `changes`.
      if (!f.low && s.in_feedback[i]) f.low = s.low[i], f.high = s.high[i];
    }
    f.mean_amplitude = s.mean_amplitude;
    f.percent_above = s.percent_above;
    f.percent_above_by_minute = s.percent_above_by_minute;
    std::vector<double> sums;
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < s.times.size(); ++i) {
      // The test for negative times also protects the cast below, which is undefined for a
      // negative value that does not fit.
      if (!s.amplitude[i] || s.excluded[i] || s.times[i] < 0) continue;
      const auto minute = static_cast<std::size_t>(s.times[i] / 60);
      // Both vectors grow together, and only for a usable sample: one at 125 s falls in minute 2
      // and makes three slots.
      if (minute >= sums.size()) sums.resize(minute + 1), counts.resize(minute + 1);
      sums[minute] += *s.amplitude[i];
      ++counts[minute];
    }
    // A minute without usable samples gives nothing rather than 0, and the list ends at the last
    // minute that had one.
    for (std::size_t m = 0; m < sums.size(); ++m)
      f.amplitude_by_minute.push_back(counts[m] ? std::optional(sums[m] / static_cast<double>(counts[m]))
                                                : std::nullopt);
    // A stream without thresholds gives a null pointer and is skipped; for the others, front() and
    // back() need at least one step.
    if (const session::StreamThresholds* t = session::of_stream(session.thresholds, s.stream)) {
      f.threshold_first = t->steps.front().value;
      f.threshold_last = t->steps.back().value;
    }
    b.streams.push_back(std::move(f));
  }

  const std::vector<signal::TimeSpan> feedback = feedback_stretches(session);
  b.spectral = spectral_within(eeg, feedback, options.excluded);

  auto baseline = [&](std::string kind, double from, double to, bool open_ended) {
    const signal::TimeSpan stretch{from, to};
    b.baselines.push_back(
        {std::move(kind), from, to, open_ended, spectral_within(eeg, std::span(&stretch, 1), options.excluded)});
  };
  if (!session.periods.empty()) {
    // Just the time before the first period and after the last one qualifies, and only from
    // kBaselineSeconds upwards; pauses between periods are not baselines. This expects the periods
    // in time order.
    if (session.periods.front().start >= kBaselineSeconds) baseline("pre", 0, session.periods.front().start, false);
    if (end - session.periods.back().end >= kBaselineSeconds) baseline("post", session.periods.back().end, end, false);
  }
  // Eyes-closed stretches have no minimum length here and may overlap "pre" or "post".
  for (const Baseline& eyes : eyes_closed_stretches(session, end))
    baseline(eyes.kind, eyes.from, eyes.to, eyes.open_ended);
  return {std::move(b), {}};
}

RecordingBrain recording_brain_figures(common::ByteView recording, const std::string& file,
                                       const session::Session& session, const artifacts::ArtifactRequest* request,
                                       BrainOptions options) {
  auto signals = signal::read_signals(recording, file);
  // The flag beside the result tells the two failures apart: false when the signals cannot be
  // read, true when the artifact search fails.
  if (!signals) return {{std::nullopt, std::move(signals.outcome)}, false, {}};
  if (request) {
    auto found = artifacts::recording_artifacts(*signals, session, *request);
    if (!found) return {{std::nullopt, std::move(found.outcome)}, true, {}};
    // Taken before the next line moves the excluded spans out of `found`.
    std::vector<artifacts::ArtifactSpan> suggestions = artifacts::unjudged(*found);
    // Replaces any spans the caller had set; without a request those stay in force.
    options.excluded = std::move(found->excluded);
    return {brain_figures(*signals, session, options), false, std::move(suggestions)};
  }
  return {brain_figures(*signals, session, options), false, {}};
}

}  // namespace pravex::analysis
