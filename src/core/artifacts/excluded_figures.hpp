#pragma once
// The signal figures with the artifact spans left out, each channel's own spans and those
// of every channel: a spectrum skips the Welch segments that touch one, a stream's band
// amplitudes do not judge the windows that touch one of its channel's.
//
//   auto s = spectrum_without(channel.values, channel.rate, a->excluded, channel.index, {});
//   auto b = bands_without(recording, session, a->excluded, {});   // signal::RecordingBands
//   excluded_text(a->excluded, channel.index, seconds);           // said beside the figure

#include <vector>

#include "artifacts/artifact_span.hpp"
#include "common/outcome.hpp"
#include "signal/bands.hpp"
#include "signal/welch.hpp"

namespace pravex::artifacts {

// `options.excluded` is replaced by the spans covering `channel`.
common::Checked<signal::Spectrum> spectrum_without(std::span<const double> values, double rate,
                                                   const std::vector<ArtifactSpan>& spans, std::size_t channel,
                                                   signal::WelchOptions options);

// Every stream on its own channel's spans; `options.excluded` is ignored.
common::Checked<signal::RecordingBands> bands_without(const signal::SignalRecording& recording,
                                                      const session::Session& session,
                                                      const std::vector<ArtifactSpan>& spans,
                                                      signal::BandsOptions options);

}  // namespace pravex::artifacts
