/*
 * Builds the figures for one stretch in two passes: first a spectrum for each channel, then each
 * stream's band amplitude read out of the spectrum of the channel that stream uses. In the first
 * pass a task writes just to slot k of the result arrays, so the tasks need no lock, and the slots
 * are joined in channel order once they have all ended. The band edges come from band_settings and
 * are looked up at the middle of the stretch.
 */
#include "review/page_psd.hpp"

#include <algorithm>
#include <cmath>

#include "signal/bands.hpp"
#include "signal/parallel.hpp"
#include "signal/signal_clock.hpp"
#include "signal/theta_beta.hpp"

namespace pravex::review {

namespace {

constexpr double kSegmentSeconds = 2;
// Below this many samples in all a stretch is done on the calling thread: starting
// workers would cost more than a page's spectra (a 10 s page of 16 channels is 41,000).
constexpr std::size_t kSamplesForWorkers = 2'000'000;

// The list of sites may be shorter than the list of channels; a channel past its end gets an empty
// name.
std::string site_of(const ReviewRecording& r, std::size_t k) {
  return k < r.info.sites.sites.size() ? r.info.sites.sites[k] : std::string();
}

// The recording's channels as the signal computations see them, one of them holding the
// values of [first, end) and the others only whether they have samples.
signal::SignalRecording stretch_of(const ReviewRecording& r, double rate, std::optional<std::size_t> filled,
                                   std::size_t first, std::size_t end) {
  signal::SignalRecording out;
  out.file = r.path.string();
  out.clock_rate = r.info.rate;
  for (std::size_t k = 0; k < r.channels.size(); ++k) {
    signal::SignalChannel c;
    c.index = k;
    c.site = site_of(r, k);
    c.rate = rate;
    const ReviewChannel& from = *r.channels[k];
    if (filled && *filled == k) {
      // Both ends are held to the channel's size, so a channel that stops early gives what it has:
      // with 1,000 samples and a stretch from 1,500, both become 1,000 and nothing is copied.
      const std::size_t stop = std::min(end, from.size());
      for (std::size_t i = std::min(first, stop); i < stop; ++i) c.values.push_back(from.value(i));
    } else if (from.size() > 0) {
      c.values.assign(1, 0.0);  // stands for "has samples" where the values are not wanted
    }
    if (c.values.empty()) c.why_empty = "it holds no samples in the stretch";
    out.channels.push_back(std::move(c));
  }
  return out;
}

// Band amplitudes are RMS values, while the theta/beta ratio is one of powers, hence the square.
double power(double amplitude) { return amplitude * amplitude; }

}  // namespace

std::vector<StreamBandSettings> band_settings(const session::Session& s) {
  std::vector<StreamBandSettings> out;
  for (const session::StreamThresholds& low : s.low_edges) {
    const session::StreamThresholds* high = session::of_stream(s.high_edges, low.stream);
    // A stream is kept when both edges have a setting at 0 s; one edge alone does not make a band.
    if (high == nullptr || !session::setting_at(low, 0) || !session::setting_at(*high, 0)) continue;
    out.push_back({low.stream, low, *high});
  }
  // page_spectrum takes the first theta and the first beta band it meets, so this order makes the
  // lowest stream number win.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.stream < b.stream; });
  return out;
}

PageSpectrum page_spectrum(const ReviewRecording& r, std::span<const StreamBandSettings> streams, double from,
                           double to, std::span<const std::vector<signal::TimeSpan>> excluded) {
  PageSpectrum out;
  out.from = from;
  out.to = to;
  const double rate = samples_per_second(r.timeline);
  out.top = std::min(rate / 2, kSpectrumTopHz);
  // Written as a negation so that NaN is refused too. The limits and the top frequency are already
  // set, so an empty result still describes its axis.
  if (!(to > from) || from < 0 || rate <= 0) return out;
  const std::size_t first = signal::first_sample_at(from, rate);
  const std::size_t end = signal::first_sample_at(to, rate);
  if (end <= first) return out;
  // A stretch under one segment is one segment of its own length: a coarser spectrum
  // rather than none.
  const double segment = std::min(kSegmentSeconds, static_cast<double>(end - first) / rate);
  // The time of the first sample used, which can differ from `from` when that falls between two
  // samples. With a start of 60 s, an excluded span of 61 to 62 s becomes 1 to 2 s.
  const double start = signal::seconds_of_sample(static_cast<double>(first), rate);

  std::vector<std::optional<signal::ChannelSpectrum>> spectra(r.channels.size());
  std::vector<std::vector<std::string>> notes(r.channels.size());
  // With 16 channels at 256 Hz the limit is reached at 125,000 samples per channel, about 488 s.
  const unsigned threads = (end - first) * r.channels.size() < kSamplesForWorkers ? 1 : 0;
  signal::run_parallel(r.channels.size(), threads, [&](std::size_t k, unsigned) {
    if (r.channels[k]->size() <= first) return;
    const signal::SignalRecording one = stretch_of(r, rate, k, first, end);
    signal::SpectrumRequest q;
    q.segment_seconds = segment;
    q.channels = {k};
    // The work is already divided by channel, so each request stays on its own worker's thread.
    q.threads = 1;
    // The stretch's values start at 0 s of their own.
    if (k < excluded.size())
      for (const signal::TimeSpan& span : excluded[k]) q.excluded.push_back({span.from - start, span.to - start});
    auto got = signal::recording_spectra(one, q);
    if (!got) {
      // A failure costs this channel alone: its cause becomes a note and the other channels go on.
      notes[k].push_back(got.outcome.sentence);
      return;
    }
    for (auto& c : got->channels) spectra[k] = std::move(c);
    notes[k] = std::move(got->notes);
  });
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    if (spectra[k]) out.channels.push_back(std::move(*spectra[k]));
    for (auto& n : notes[k]) out.notes.push_back(std::move(n));
  }

  // Streams are matched to channels by which channels hold samples anywhere in the recording, not
  // in this stretch, so placeholders are enough and no values are copied.
  const signal::SignalRecording outline = stretch_of(r, rate, std::nullopt, 0, 0);
  const double middle = (from + to) / 2;
  std::optional<double> theta, beta;
  for (const StreamBandSettings& s : streams) {
    const auto low = session::setting_at(s.low, middle);
    const auto high = session::setting_at(s.high, middle);
    const auto channel = signal::stream_channel(outline, s.stream);
    if (!low || !high || !channel) continue;
    PageBand band{s.stream, *channel, *low, *high, std::nullopt};
    // Channels without a spectrum were dropped above, so a position in out.channels is not a
    // channel number and the match has to go by the stored number.
    const auto spectrum = std::find_if(out.channels.begin(), out.channels.end(),
                                       [&](const signal::ChannelSpectrum& c) { return c.channel == *channel; });
    if (spectrum != out.channels.end() && spectrum->spectrum.segments > 0)
      band.amplitude =
          signal::band_amplitude(spectrum->spectrum.psd, rate, spectrum->spectrum.nperseg, band.low, band.high);
    if (band.amplitude && !theta && signal::inside_theta(band.low, band.high)) theta = power(*band.amplitude);
    if (band.amplitude && !beta && signal::inside_beta(band.low, band.high)) beta = power(*band.amplitude);
    // The band is listed even without an amplitude, so its edges can still be shown.
    out.bands.push_back(band);
  }
  if (theta && beta) out.theta_beta = signal::theta_beta_ratio(*theta, *beta);
  return out;
}

}  // namespace pravex::review
