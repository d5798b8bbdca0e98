#pragma once
// What the trained band amplitudes did over a session, per feedback stream.  Windows of
// 2 s step by 1 s (nperseg = round(2 f), step = round(f)); window i covers the samples
// [i step, i step + nperseg) and stands at its centre.  Its amplitude is the root of its
// one-sided density summed over the stream's band, sqrt(sum PSD(f_k) df for lo <= f_k <= hi)
// in uV RMS, the band and threshold being the stream's settings in force at the window's
// time (session::setting_at).  A window is above when its amplitude exceeds the threshold.
// The figures count the windows whose time lies in a feedback period (the session
// figures' periods, start <= t < end) and that touch no excluded span.
//
// A stream's channel is the channel of its own number when that has samples, else the
// first channel with samples; `stream_channel` chooses another.
//
//   BandsOptions o;
//   o.stream_channel[1] = 3;                       // stream 1 on the channel of index 3
//   auto r = band_amplitudes("24032501.RAW", o);   // Checked<RecordingBands>
//   for (const StreamBands& s : r->streams) s.percent_above;
//   for (const auto& note : r->notes) ...          // streams left out, each with its cause

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/outcome.hpp"
#include "session/session_figures.hpp"
#include "signal/channel_values.hpp"
#include "signal/welch.hpp"

namespace pravex::signal {

struct StreamBands {
  unsigned stream = 0;
  std::size_t channel = 0;  // index, from 0
  std::string site;
  double rate = 0;
  std::vector<double> times;  // window centres, s
  std::vector<double> low;    // the band in force, Hz
  std::vector<double> high;
  std::vector<std::optional<double>> amplitude;                // nothing when the band holds no bin
  std::vector<std::optional<double>> threshold;                // nothing before the stream has one
  std::vector<std::optional<bool>> above;                      // nothing where not judged
  std::vector<bool> in_feedback;                               // its time lies in a feedback period
  std::vector<bool> excluded;                                  // it touches an excluded span
  std::optional<double> mean_amplitude;                        // over the windows in feedback
  std::optional<double> percent_above;                         // of the windows in feedback with a threshold
  std::vector<std::optional<double>> percent_above_by_minute;  // item i: windows in [60 i, 60 i + 60) s
};

struct RecordingBands {
  std::string file;
  std::vector<StreamBands> streams;  // by stream number
  std::vector<std::string> notes;    // streams left out, bands without a bin: each with its cause
};

struct BandsOptions {
  std::map<unsigned, std::size_t> stream_channel;  // stream -> channel index (from 0)
  std::vector<TimeSpan> excluded;                  // windows touching one are not judged
  unsigned threads = 0;                            // 0: every core
};

// The channel a stream's amplitudes come from, or nothing when no channel has samples.
std::optional<std::size_t> stream_channel(const SignalRecording& r, unsigned stream);
// The same rule over which channels have samples, for a caller that holds them in another
// form and converts only the channels the streams read.
std::optional<std::size_t> stream_channel(std::span<const bool> has_samples, unsigned stream);

// The streams that log a threshold or a band edge, in number order: those band_amplitudes
// considers.
std::vector<unsigned> band_streams(const session::Session& s);

// Fails when `stream_channel` names a channel the recording lacks or one without samples.
common::Checked<RecordingBands> band_amplitudes(const SignalRecording& r, const session::Session& s,
                                                const BandsOptions& options);
common::Checked<RecordingBands> band_amplitudes(const std::filesystem::path& recording, const BandsOptions& options);

}  // namespace pravex::signal
