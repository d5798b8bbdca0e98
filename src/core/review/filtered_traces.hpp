#pragma once
// The review's channels run through the display filters, whole, once per filter setting:
// each filtered channel is held as 16-bit steps with its own scale and its own min/max
// pyramid, so that the filtered traces take no more memory than the raw ones and draw
// as fast.  The scale is the channel's own unless the filtered values need a coarser
// one to fit (a filter's ringing never clips).  The work is split into groups of four
// channels (the core filter's vector lanes) spread over threads; a progress call after
// each group may stop the rest.
//
//   auto done = filter_traces(recording, filters, 2, [&](std::size_t done, std::size_t all) {
//     post(done, all);
//     return !cancelled;                              // false: stop, nothing is returned
//   });
//   if (done) done->channels[c] ? done->channels[c]->columns : recording.channels[c]->columns;

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "review/display_filters.hpp"
#include "review/review_recording.hpp"
#include "review/stored_samples.hpp"
#include "review/trace_columns.hpp"

namespace pravex::review {

struct FilteredChannel {
  StoredSamples samples;  // held by the value itself
  double scale = 1.0;     // microvolts per step
  TraceColumns columns;
  std::size_t bytes() const;  // what the channel holds, samples and pyramid
};

struct FilteredTraces {
  DisplayFilters filters;
  // One per channel of the recording; null for a channel the filters leave raw.
  std::vector<std::unique_ptr<FilteredChannel>> channels;
  // The columns to draw channel c from: the filtered ones, or the recording's own.
  const TraceColumns& columns(const ReviewRecording& r, std::size_t c) const;
};

// Filters one channel's stored samples (value = sample * scale) at `rate`.
std::unique_ptr<FilteredChannel> filter_channel(std::span<const std::int16_t> samples, double scale,
                                                const signal::Cascade& cascade, double rate);

// The channels in the filters' scope, filtered; every channel when the filters name none.
// `progress(done, total)` is called from the worker threads after each group of channels;
// when it returns false the rest is skipped and nothing is returned.  The filters must pass
// display_filter_problem at the recording's rate and not be empty.
std::optional<FilteredTraces> filter_traces(const ReviewRecording& r, const DisplayFilters& filters, unsigned threads,
                                            const std::function<bool(std::size_t done, std::size_t total)>& progress);

}  // namespace pravex::review
