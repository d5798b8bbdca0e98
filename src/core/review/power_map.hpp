#pragma once
// A channel's spectrogram over the whole session, for the overview's colour density strip:
// column i is the mean one-sided density (signal/welch.hpp's SegmentPsd: 2 s Hann
// segments, mean removed) of the segments starting every second from i * step seconds up
// to the next column, in dB of uV^2/Hz, over the bins from 1 to 40 Hz.  The step is 1 s,
// longer where the session would give more columns than `max_columns`.  The colour scale runs from the 2nd to the 98th
// percentile of every value, so one muscle burst does not wash out the alpha of an hour.
//
//   SpectrogramOptions o;
//   auto g = channel_spectrogram(samples, channel.scale, 256.0, o,    // stored samples
//                                [&](double done) { return !cancelled; });   // progress 0..1
//   if (g) g->at(column, row);           // dB;  g->frequencies[row];  g->low_db, g->high_db

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace pravex::review {

struct SpectrogramOptions {
  double low_hz = 1;
  double high_hz = 40;
  double segment_seconds = 2;
  std::size_t max_columns = 800;  // about the overview's width in pixels
};

struct Spectrogram {
  double step_seconds = 1;  // column i: the segment from i * step_seconds
  double segment_seconds = 2;
  std::vector<double> frequencies;  // the rows' frequencies, rising
  std::size_t columns = 0;
  std::vector<float> db;  // column by column: db[i * rows + j]
  float low_db = 0;       // the colour scale
  float high_db = 0;
  std::size_t rows() const { return frequencies.size(); }
  float at(std::size_t column, std::size_t row) const { return db[column * rows() + row]; }
  // The middle of column i in seconds from the start.
  double time_of(std::size_t column) const { return static_cast<double>(column) * step_seconds + segment_seconds / 2; }
};

// Samples are stored values, each sample * scale microvolts.  Nothing when the channel is
// shorter than one segment, holds no bin in the band, or `progress` (called now and then
// with the share done) returns false.
std::optional<Spectrogram> channel_spectrogram(std::span<const std::int16_t> samples, double scale, double rate,
                                               const SpectrogramOptions& options,
                                               const std::function<bool(double done)>& progress = {});

}  // namespace pravex::review
