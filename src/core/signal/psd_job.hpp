#pragma once
// The spectra of a recording's channels over a time range, as `pravex-cli spectrum` and
// the review's spectrum panel ask for them: each chosen channel with samples gets its Welch
// spectrum (signal/welch.hpp); a channel shorter than one segment is left out and named.
//
//   SpectrumRequest q;
//   q.from = 120.0;                                  // s from the recording's start
//   q.to = 180.0;
//   q.channels = {0, 2};                             // indexes; empty: every channel with samples
//   auto r = recording_spectra("24032501.RAW", q);   // Checked<RecordingSpectra>
//   if (!r) std::cerr << r.outcome.message() << '\n';   // a channel it lacks, a range after the end
//   for (const auto& note : r->notes) ...               // channels left out, with the cause

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/outcome.hpp"
#include "signal/channel_values.hpp"
#include "signal/welch.hpp"

namespace pravex::signal {

struct SpectrumRequest {
  std::optional<double> from;  // s; the start when not given
  std::optional<double> to;    // s; the end when not given
  double segment_seconds = 2.0;
  std::vector<std::size_t> channels;  // indexes from 0, in the order wanted; empty: all
  std::vector<TimeSpan> excluded;
  unsigned threads = 0;  // 0: every processor
};

struct ChannelSpectrum {
  std::size_t channel = 0;  // index from 0
  std::string site;
  double rate = 0;
  Spectrum spectrum;
};

struct RecordingSpectra {
  std::string file;
  std::vector<ChannelSpectrum> channels;
  std::vector<std::string> notes;  // "channel 4 (Pz) left out: ..."
};

// Fails for a range that is empty or starts before 0 and for a chosen channel the
// recording lacks or that has no samples.
common::Checked<RecordingSpectra> recording_spectra(const SignalRecording& r, const SpectrumRequest& request);
common::Checked<RecordingSpectra> recording_spectra(const std::filesystem::path& recording,
                                                    const SpectrumRequest& request);

}  // namespace pravex::signal
