/*
 * Runs the display filters over whole channels and stores the results as 16-bit steps ready for
 * drawing. The chosen channels are cut into groups, and each worker expands its group to doubles,
 * filters them in place and hands them to quantised, which picks a scale and builds the columns.
 * Workers share only the result's preallocated slots, a running count and a stop flag. Channels
 * left unfiltered keep a null slot, which the columns lookup answers with the raw trace.
 */
#include "review/filtered_traces.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "signal/filtfilt.hpp"
#include "signal/parallel.hpp"

namespace pravex::review {

namespace {

constexpr std::size_t kGroup = 4;  // channels filtered together in the filter's lanes
constexpr double kLargestStep = 32767;

std::unique_ptr<FilteredChannel> quantised(std::span<const double> values, double raw_scale) {
  auto out = std::make_unique<FilteredChannel>();
  double peak = 0;
  for (const double v : values)
    if (std::isfinite(v)) peak = std::max(peak, std::abs(v));
  // The raw channel's resolution where it fits; a coarser step only where the filtered
  // values reach beyond what 16 bits hold at that step.
  const double own = raw_scale > 0 && std::isfinite(raw_scale) ? raw_scale : 1.0;
  // For a raw scale of 0.5, a peak of 10000 needs only 0.305 per step and 0.5 stays; a peak of
  // 20000 needs 0.61, which becomes the scale.
  out->scale = std::max(own, peak / kLargestStep);
  std::vector<std::int16_t> steps(values.size());
  const double per_step = 1.0 / out->scale;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = std::isfinite(values[i]) ? values[i] * per_step : 0.0;
    // Clamping comes before the cast because the reciprocal's rounding can carry the peak slightly
    // past the largest step.
    steps[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -kLargestStep, kLargestStep)));
  }
  out->samples = StoredSamples::copy_of(steps);
  out->columns = TraceColumns(out->samples, out->scale);
  return out;
}

}  // namespace

// The last factor of 2 covers the coarser levels, whose halving sizes add up to about the first
// level again: 1600 samples count as 3200 + 1600 bytes.
std::size_t FilteredChannel::bytes() const {
  // The pyramid holds two floats per 16 samples, halving upwards: under a third of a float per sample.
  return samples.size() * sizeof(std::int16_t) + samples.size() / 16 * 2 * sizeof(float) * 2;
}

const TraceColumns& FilteredTraces::columns(const ReviewRecording& r, std::size_t c) const {
  if (c < channels.size() && channels[c]) return channels[c]->columns;
  return r.channels[c]->columns;
}

std::unique_ptr<FilteredChannel> filter_channel(std::span<const std::int16_t> samples, double scale,
                                                const signal::Cascade& cascade, double rate) {
  std::vector<double> values(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) values[i] = static_cast<double>(samples[i]) * scale;
  std::span<double> one(values);
  signal::filtfilt(cascade, rate, std::span<const std::span<double>>(&one, 1), 1);
  return quantised(values, scale);
}

std::optional<FilteredTraces> filter_traces(const ReviewRecording& r, const DisplayFilters& filters, unsigned threads,
                                            const std::function<bool(std::size_t, std::size_t)>& progress) {
  const double rate = samples_per_second(r.timeline);
  const signal::Cascade cascade = display_cascade(filters, rate);
  // Channels with fewer than two samples are not chosen, and a channel index beyond the recording
  // chooses none; the result then has null slots throughout.
  std::vector<std::size_t> chosen;
  for (std::size_t c = 0; c < r.channels.size(); ++c)
    if ((!filters.channel || *filters.channel == c) && r.channels[c]->size() > 1) chosen.push_back(c);
  FilteredTraces out;
  out.filters = filters;
  out.channels.resize(r.channels.size());
  // Rounded up so that a short last group is kept: 10 channels make groups of 4, 4 and 2.
  const std::size_t groups = (chosen.size() + kGroup - 1) / kGroup;
  std::atomic<std::size_t> done{0};
  std::atomic<bool> stopped{false};
  signal::run_parallel(groups, threads, [&](std::size_t group, unsigned) {
    if (stopped) return;
    const std::size_t first = group * kGroup;
    const std::size_t last = std::min(chosen.size(), first + kGroup);
    std::vector<std::vector<double>> values;
    std::vector<std::span<double>> spans;
    values.reserve(last - first);
    for (std::size_t k = first; k < last; ++k) {
      std::vector<double>& v = values.emplace_back();
      channel_values(*r.channels[chosen[k]], v);
      // The span is taken after the vector is filled, since filling it may move its storage.
      spans.emplace_back(v);
    }
    signal::filtfilt(cascade, rate, spans, 1);
    for (std::size_t k = first; k < last; ++k) {
      // No lock is needed: the slots were sized beforehand and no two groups hold the same
      // channel.
      out.channels[chosen[k]] = quantised(values[k - first], r.channels[chosen[k]]->scale);
      // The swap frees the doubles at once, where clear would keep their storage until the group
      // ends.
      std::vector<double>().swap(values[k - first]);
    }
    const std::size_t now = done += last - first;
    if (progress && !progress(now, chosen.size())) stopped = true;
  });
  // A stop requested by the very last progress call also discards the result, though all groups
  // are done by then.
  if (stopped) return std::nullopt;
  return out;
}

}  // namespace pravex::review
