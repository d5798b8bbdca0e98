/*
 * Computes the spectra one channel at a time, each with the spans that cover it, and gathers
 * channels and notes into one result in the order asked for.
 */
#include "artifacts/excluded_psd.hpp"

#include "artifacts/recording_artifacts.hpp"

namespace pravex::artifacts {

common::Checked<signal::RecordingSpectra> spectra_without(const signal::SignalRecording& recording,
                                                          signal::SpectrumRequest request,
                                                          const std::vector<ArtifactSpan>& spans) {
  std::vector<std::size_t> channels = request.channels;
  // An empty request stands for every channel that has samples.
  if (channels.empty())
    for (const signal::SignalChannel& c : recording.channels)
      if (c.has_samples()) channels.push_back(c.index);
  signal::RecordingSpectra all;
  all.file = recording.file;
  for (const std::size_t k : channels) {
    request.channels = {k};
    request.excluded = time_spans(spans, k);
    auto one = signal::recording_spectra(recording, request);
    // One failing channel fails the whole call, and spectra already gathered are dropped.
    if (!one) return one;
    for (auto& c : one->channels) all.channels.push_back(std::move(c));
    for (auto& n : one->notes) all.notes.push_back(std::move(n));
  }
  return {std::move(all), {}};
}

}  // namespace pravex::artifacts
