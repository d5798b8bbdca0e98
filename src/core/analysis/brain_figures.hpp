#pragma once
// What the EEG did in one session, beside what the clinician did: per feedback stream its
// band amplitude against its thresholds; per channel the classic band amplitudes over the
// feedback time and the theta/beta ratio; the same figures for the resting stretches
// (before the first run and after the last pause, when they last 30 s or more) and for
// each "eyes closed" ... "eyes open" stretch.
//
//   auto signals = signal::read_signals(path);
//   auto session = session::read_session(path);
//   BrainFigures b = brain_figures(*signals, *session, {});
//   b.streams[0].mean_amplitude;            // uV RMS over the feedback windows
//   b.spectral[2].theta_beta_ratio;         // theta power / beta 13-21 Hz power
//
// Band amplitudes are sqrt(sum of the Welch density times the bin width over the bins
// lo <= f <= hi), in uV RMS; Welch's segments are 2 s, half overlapping, and only those
// that lie wholly inside the stretch and touch no excluded span count.  Every number
// comes from the signal module's computations.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "artifacts/artifact_span.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "session/session_figures.hpp"
#include "signal/bands.hpp"
#include "signal/channel_values.hpp"
#include "signal/welch.hpp"

namespace pravex::analysis {

// The classic bands: delta 1-4, theta 4-8, alpha 8-12, SMR 12-15, beta 15-20, high beta
// 20-30 Hz (edges included, so an edge bin counts in both neighbours).
struct ClassicBand {
  const char* name;  // "delta", ... as JSON keys and CSV columns use them
  double low;
  double high;
};
extern const ClassicBand kClassicBands[6];
// The ratio's beta: 13-21 Hz, the usual definition for theta/beta.
inline constexpr double kRatioBetaLow = 13, kRatioBetaHigh = 21;

struct SpectralFigures {
  std::size_t channel = 0;  // index, from 0
  std::string site;
  std::size_t segments = 0;                  // Welch segments used
  std::vector<std::optional<double>> bands;  // as kClassicBands; nothing without a segment
  std::optional<double> theta_beta_ratio;    // theta power / beta 13-21 Hz power
};

struct StreamFigures {
  unsigned stream = 0;
  std::size_t channel = 0;
  std::string site;
  std::optional<double> low, high;  // the band in force at the first feedback window
  std::size_t changes = 0;          // how often the band changed during the session
  std::optional<double> mean_amplitude;
  std::optional<double> percent_above;
  std::vector<std::optional<double>> percent_above_by_minute;
  // Item i: the mean amplitude of the windows whose time lies in [60 i, 60 i + 60) s and
  // that touch no excluded span, in or out of feedback (the session chart's line).
  std::vector<std::optional<double>> amplitude_by_minute;
  std::optional<double> threshold_first, threshold_last;
};

struct Baseline {
  std::string kind;  // "pre", "post" or "eyes_closed"
  double from = 0, to = 0;
  bool open_ended = false;  // eyes closed without a later "eyes open": runs to the end
  std::vector<SpectralFigures> channels;
};

struct BrainFigures {
  std::vector<StreamFigures> streams;
  std::vector<SpectralFigures> spectral;  // over the feedback time, one per channel with samples
  std::vector<Baseline> baselines;
  std::vector<artifacts::ArtifactSpan> excluded;  // the spans left out (the session chart hatches them)
  double excluded_seconds = 0;                    // of the recording, covered by a span of any channel
  double excluded_percent = 0;
  std::vector<std::string> notes;  // streams or channels left out, each with its cause
};

struct BrainOptions {
  std::vector<artifacts::ArtifactSpan> excluded;   // artifacts: each channel's own and all channels'
  std::map<unsigned, std::size_t> stream_channel;  // as signal::BandsOptions
  unsigned threads = 0;                            // as signal::BandsOptions
};

// A resting stretch counts as a baseline from this length on.
inline constexpr double kBaselineSeconds = 30;

common::Checked<BrainFigures> brain_figures(const signal::SignalRecording& eeg, const session::Session& session,
                                            const BrainOptions& options);

// The figures of a recording's bytes: its EEG read once, the artifacts of `request` left
// out (none without one).  Fails when the EEG or the .review file cannot be read; a
// failure of the .review file says so, since figures without its spans would be wrong
// where figures of a recording without EEG are merely missing.
struct RecordingBrain {
  common::Checked<BrainFigures> figures;
  bool artifacts_unreadable = false;
  // The spans a clinician has yet to judge (stored suggestions and those of logged marks)
  // that the figures keep: shown beside the figures, as the review shows them.
  std::vector<artifacts::ArtifactSpan> suggestions;
};
RecordingBrain recording_brain_figures(common::ByteView recording, const std::string& file,
                                       const session::Session& session, const artifacts::ArtifactRequest* request,
                                       BrainOptions options = {});

// The Welch spectrum of each channel with samples over the stretches `within` (in time
// order, not overlapping), the spans covering the channel left out; a channel too short for
// one segment has none.  The spectral figures are made of these, so a drawn spectrum and
// the figures beside it agree.
struct ChannelSpectrum {
  std::size_t channel = 0;
  std::string site;
  std::optional<signal::Spectrum> spectrum;
};
std::vector<ChannelSpectrum> spectra_within(const signal::SignalRecording& eeg,
                                            std::span<const signal::TimeSpan> within,
                                            const std::vector<artifacts::ArtifactSpan>& excluded);
// The feedback periods of a session as stretches.
std::vector<signal::TimeSpan> feedback_stretches(const session::Session& session);

// The spectral figures of each channel with samples over the stretches `within`.
std::vector<SpectralFigures> spectral_within(const signal::SignalRecording& eeg,
                                             std::span<const signal::TimeSpan> within,
                                             const std::vector<artifacts::ArtifactSpan>& excluded);

}  // namespace pravex::analysis
