/*
 * Hands the review's channels to the band amplitude computation and sums up its windows over a
 * stretch of time. band_values prepares the input for review_bands, and percent_above_between
 * counts within the range that windows_between finds by binary search, which needs the window
 * times in rising order.
 */
#include "review/review_bands.hpp"

#include <algorithm>
#include <memory>

namespace pravex::review {

signal::SignalRecording band_values(const ReviewRecording& r, const session::Session& s) {
  const std::size_t n = r.channels.size();
  // A plain array, because std::vector<bool> packs its bits and cannot be viewed as a span of
  // bool.
  const auto has = std::make_unique<bool[]>(n);
  for (std::size_t c = 0; c < n; ++c) has[c] = r.channels[c]->size() > 0;
  signal::SignalRecording values;
  values.file = r.path.string();
  values.clock_rate = r.info.rate;
  const double rate = samples_per_second(r.timeline);
  for (std::size_t c = 0; c < n; ++c) {
    signal::SignalChannel ch;
    ch.index = c;
    ch.site = c < r.info.sites.sites.size() ? r.info.sites.sites[c] : std::string();
    ch.rate = rate;
    // Set in advance; a channel that no stream selects below keeps it as the reason it has no
    // values.
    ch.why_empty = "no stream reads it";
    values.channels.push_back(std::move(ch));
  }
  for (const unsigned stream : signal::band_streams(s)) {
    const auto c = signal::stream_channel(std::span<const bool>(has.get(), n), stream);
    // Several streams may read one channel; it is converted for the first of them and skipped for
    // the rest.
    if (!c || !values.channels[*c].values.empty()) continue;
    channel_values(*r.channels[*c], values.channels[*c].values);
  }
  return values;
}

common::Checked<signal::RecordingBands> review_bands(const ReviewRecording& r, const session::Session& s,
                                                     unsigned threads) {
  signal::BandsOptions options;
  options.threads = threads;
  return signal::band_amplitudes(band_values(r, s), s, options);
}

std::pair<std::size_t, std::size_t> windows_between(const signal::StreamBands& s, double from, double to) {
  const auto a = std::lower_bound(s.times.begin(), s.times.end(), from);
  // Searching from `a` keeps the range valid, if empty, even when `to` is before `from`. For times
  // 1 to 5 s, asking for 2 to 4 gives [1, 4).
  const auto b = std::upper_bound(a, s.times.end(), to);
  return {static_cast<std::size_t>(a - s.times.begin()), static_cast<std::size_t>(b - s.times.begin())};
}

std::optional<double> percent_above_between(const signal::StreamBands& s, double from, double to) {
  const auto [a, b] = windows_between(s, from, to);
  std::size_t judged = 0, above = 0;
  for (std::size_t i = a; i < b; ++i) {
    // A window without a verdict leaves the total as well: of 10 windows with 2 unjudged and 6
    // above, the share is 75 %.
    if (!s.above[i]) continue;
    ++judged;
    above += *s.above[i] ? 1 : 0;
  }
  if (judged == 0) return std::nullopt;
  return 100.0 * static_cast<double>(above) / static_cast<double>(judged);
}

}  // namespace pravex::review
