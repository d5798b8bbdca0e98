/*
 * Turns artifact spans into excluded time ranges and hands them to the spectrum and band
 * computations through their options. A spectrum concerns one channel, so one call does. The band
 * amplitudes take one exclusion list per call for all streams, so spans tied to single channels
 * need a first pass for the list of streams and then a call per stream, whose result replaces that
 * stream's entry.
 */
#include "artifacts/excluded_figures.hpp"

#include <algorithm>
#include <map>

#include "artifacts/recording_artifacts.hpp"

namespace pravex::artifacts {

namespace {

// The session with the settings of one stream alone, so a stream's figures can be asked
// for with its own excluded spans.
session::Session one_stream(const session::Session& s, unsigned stream) {
  // The rest of the session is kept as it is; just these three groups of thresholds are cut down
  // to the stream.
  session::Session out = s;
  for (auto* group : {&out.thresholds, &out.low_edges, &out.high_edges})
    std::erase_if(*group, [stream](const session::StreamThresholds& t) { return t.stream != stream; });
  return out;
}

}  // namespace

common::Checked<signal::Spectrum> spectrum_without(std::span<const double> values, double rate,
                                                   const std::vector<ArtifactSpan>& spans, std::size_t channel,
                                                   signal::WelchOptions options) {
  // A named local keeps the list alive until welch returns, even if the options merely refer to
  // it.
  const std::vector<signal::TimeSpan> excluded = time_spans(spans, channel);
  options.excluded = excluded;
  return signal::welch(values, rate, options);
}

common::Checked<signal::RecordingBands> bands_without(const signal::SignalRecording& recording,
                                                      const session::Session& session,
                                                      const std::vector<ArtifactSpan>& spans,
                                                      signal::BandsOptions options) {
  // Cleared because the branch below appends to it, and because the first pass of the longer path
  // must run without exclusions.
  options.excluded.clear();
  // Without spans of single channels one pass does for every stream.
  if (std::all_of(spans.begin(), spans.end(), [](const ArtifactSpan& s) { return !s.channel; })) {
    for (const ArtifactSpan& s : spans) options.excluded.push_back({seconds_of(s.from), seconds_of(s.to)});
    return signal::band_amplitudes(recording, session, options);
  }
  auto all = signal::band_amplitudes(recording, session, options);  // the streams, their channels and notes
  if (!all) return all;
  for (signal::StreamBands& stream : all->streams) {
    signal::BandsOptions own = options;
    // Ties the stream to the channel the first pass gave it, so that the spans chosen for that
    // channel fit the values being judged.
    own.stream_channel = {{stream.stream, stream.channel}};
    own.excluded = time_spans(spans, stream.channel);
    auto one = signal::band_amplitudes(recording, one_stream(session, stream.stream), own);
    if (!one) return one;
    auto found = std::find_if(one->streams.begin(), one->streams.end(),
                              [&](const signal::StreamBands& b) { return b.stream == stream.stream; });
    if (found != one->streams.end()) stream = std::move(*found);
  }
  return all;
}

}  // namespace pravex::artifacts
