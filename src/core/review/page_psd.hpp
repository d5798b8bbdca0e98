#pragma once
// The numbers of the review's spectrum panel: the Welch spectrum of every channel over a
// stretch of the recording (the page shown, or a stretch dragged out on the traces), the
// band each feedback stream had in force there with its amplitude on the stream's channel,
// and the theta/beta ratio when the protocol trains a theta band and a beta band.  The
// spectra are signal/psd_job.hpp's (2 s Hann segments, half overlapping; a stretch
// shorter than 2 s is one segment of its own length), so the panel reads what
// `pravex-cli spectrum --from --to` prints.  Segments touching a channel's excluded spans
// (artifacts) are left out.
//
//   const std::vector<StreamBandSettings> streams = band_settings(*session);   // once
//   PageSpectrum s = page_spectrum(recording, streams, 60.0, 70.0, excluded);
//   s.channels[0].spectrum.psd;   s.bands[0].amplitude;   s.theta_beta;

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "review/review_recording.hpp"
#include "session/session_figures.hpp"
#include "signal/psd_job.hpp"
#include "signal/welch.hpp"

namespace pravex::review {

// The panel shows frequencies up to this, or up to Nyquist when that is lower.
inline constexpr double kSpectrumTopHz = 60;

// A stream that logs both edges of a band, with their settings over the session.
struct StreamBandSettings {
  unsigned stream = 0;
  session::StreamThresholds low;
  session::StreamThresholds high;
};

// The streams of a session that log a Low Freq and a High Freq setting, by number.
std::vector<StreamBandSettings> band_settings(const session::Session& s);

struct PageBand {
  unsigned stream = 0;
  std::size_t channel = 0;          // index from 0: the channel the stream's amplitudes come from
  double low = 0, high = 0;         // Hz, in force at the middle of the stretch
  std::optional<double> amplitude;  // uV RMS; nothing when no segment counted or no bin lies in the band
};

struct PageSpectrum {
  double from = 0, to = 0;  // s from the recording's start
  double top = 0;           // Hz: the highest frequency to show
  std::vector<signal::ChannelSpectrum> channels;
  std::vector<PageBand> bands;       // by stream number
  std::optional<double> theta_beta;  // the theta stream's band power over the beta stream's
  std::vector<std::string> notes;    // channels left out, with the cause
};

// `excluded[k]`: the spans left out of channel k (fewer items: none for the rest).  A
// stretch outside the recording gives no channels.
PageSpectrum page_spectrum(const ReviewRecording& r, std::span<const StreamBandSettings> streams, double from,
                           double to, std::span<const std::vector<signal::TimeSpan>> excluded = {});

}  // namespace pravex::review
