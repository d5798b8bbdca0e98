#pragma once
// Automatic artifact detection, channel by channel, on windows of 1 s stepping by 0.5 s of
// the channel values (uV).  A window is an artifact
//   amplitude  when max |x - median of the window| > amplitude_uv   (blinks, movement)
//   flat       when max x - min x < flat_uv                         (a loose electrode)
//   muscle     when the band amplitude over muscle_low_hz .. muscle_high_hz (the root of the
//              window's one-sided density summed over the band, as the band figures
//              compute it) > muscle_uv RMS                          (muscle tension)
// and the windows of one cause on one channel that overlap or touch make one span.
//
//   DetectionLimits limits;                    // 100 uV, 1 uV, 15 uV RMS over 20..45 Hz
//   limits.amplitude_uv = 150;
//   auto found = detect_channel(values, 256.0, 2, limits);    // spans of channel index 2
//   auto all = detect(recording, limits);                     // every channel with samples

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "artifacts/artifact_span.hpp"
#include "signal/channel_values.hpp"

namespace pravex::artifacts {

struct DetectionLimits {
  double amplitude_uv = 100;
  double flat_uv = 1;
  double muscle_uv = 15;
  double muscle_low_hz = 20;
  double muscle_high_hz = 45;
  double window_seconds = 1.0;
  double step_seconds = 0.5;
  friend bool operator==(const DetectionLimits&, const DetectionLimits&) = default;
};

// "amplitude > 100 uV, flat < 1 uV, muscle 20-45 Hz > 15 uV RMS": the limits as a user reads them.
std::string limits_text(const DetectionLimits& limits);

// Why `limits` cannot be used ("the amplitude limit must be above 0 uV"), or empty.
std::string limits_problem(const DetectionLimits& limits);

// The automatic spans of one channel, merged.  A channel shorter than a window is judged
// as one window; one whose rate puts the muscle band above half the rate gets no muscle spans.
std::vector<ArtifactSpan> detect_channel(std::span<const double> values, double rate, std::size_t channel,
                                         const DetectionLimits& limits);

struct Detection {
  std::vector<ArtifactSpan> spans;
  std::vector<std::string> notes;  // channels not judged (no samples), each with its cause
};

// Every channel with samples, on as many threads as the machine has (`threads` 0).
Detection detect(const signal::SignalRecording& recording, const DetectionLimits& limits, unsigned threads = 0);

}  // namespace pravex::artifacts
