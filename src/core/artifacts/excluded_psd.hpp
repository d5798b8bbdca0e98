#pragma once
// The spectra of a recording's channels with the artifact spans left out, each channel's
// own spans and those of every channel (signal/psd_job.hpp takes one list for every
// channel it is asked for, so each channel is asked for on its own).
//
//   auto s = spectra_without(read->recording, request, read->artifacts.excluded);
//   for (const auto& c : s->channels) c.spectrum.skipped;   // segments left out

#include <vector>

#include "artifacts/artifact_span.hpp"
#include "common/outcome.hpp"
#include "signal/psd_job.hpp"

namespace pravex::artifacts {

// `request.excluded` is replaced by each channel's spans.
common::Checked<signal::RecordingSpectra> spectra_without(const signal::SignalRecording& recording,
                                                          signal::SpectrumRequest request,
                                                          const std::vector<ArtifactSpan>& spans);

}  // namespace pravex::artifacts
