#pragma once
// The band amplitudes of the feedback streams for the review's band strip: the core's
// windows of 2 s stepping 1 s (signal/bands.hpp) over the channels the review holds, and
// the figures of the stretch a page shows.  Only the channels the streams read are turned
// into values, one at a time, so a long recording costs no copy of all its channels.
//
//   auto bands = review_bands(recording, *session);        // Checked<signal::RecordingBands>
//   auto values = band_values(recording, *session);         // the channels the streams read, in µV
//   for (const auto& s : bands->streams) percent_above_between(s, 60.0, 70.0);
//   windows_between(s, 60.0, 70.0);                         // the windows whose centre is on the page

#include <cstddef>
#include <optional>
#include <utility>

#include "common/outcome.hpp"
#include "review/review_recording.hpp"
#include "session/session_figures.hpp"
#include "signal/bands.hpp"

namespace pravex::review {

// The recording as the band amplitudes read it: the channels the streams read as values
// (µV), the others empty; for a caller that leaves artifacts out of the figures.
signal::SignalRecording band_values(const ReviewRecording& r, const session::Session& s);

common::Checked<signal::RecordingBands> review_bands(const ReviewRecording& r, const session::Session& s,
                                                     unsigned threads = 0);

// [first, last) into the stream's windows: those whose centre lies in [from, to] seconds.
std::pair<std::size_t, std::size_t> windows_between(const signal::StreamBands& s, double from, double to);

// The share of windows above their threshold among those in [from, to] s that were judged
// (a threshold in force, nothing excluded); nothing when none was.
std::optional<double> percent_above_between(const signal::StreamBands& s, double from, double to);

}  // namespace pravex::review
