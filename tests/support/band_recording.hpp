#pragma once
// A recording whose spectra are known, made in the test: a minute at 256 per second of
// three channels, each a sum of sines on whole bins of a 2 s segment (peak microvolts at
// Hz): C3 20 at 10 Hz, Cz 10 at 6 Hz, Pz 5 at 16 Hz.  Three feedback streams log a band:
// stream 0 8-12 Hz (its low edge 9 Hz from 0:30), stream 1 4-7 Hz, stream 2 15-18 Hz, so
// each stream's own channel holds one sine inside its band.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <utility>
#include <vector>

#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::test {

inline constexpr double kBandScale = 0.01;  // microvolts per stored step

// One channel: the sum of (peak microvolts, Hz) sines over `seconds` at 256 per second.
inline std::vector<std::int16_t> sine_samples(std::initializer_list<std::pair<double, double>> waves,
                                              std::uint32_t seconds, double scale = kBandScale) {
  std::vector<std::int16_t> out(std::size_t{seconds} * 256);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double v = 0;
    for (const auto& [peak, hz] : waves) v += peak * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 256);
    out[i] = static_cast<std::int16_t>(std::lround(v / scale));
  }
  return out;
}

inline rawfile::BuiltRecording band_recording(std::uint32_t seconds = 60) {
  using rawfile::ActionGroup;
  using rawfile::ActionKind;
  using rawfile::make_code;
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(10 * 3600).rate(256).client("RPATEL", "Rachel Patel");
  const std::vector<std::vector<std::int16_t>> channels = {
      sine_samples({{20, 10}}, seconds), sine_samples({{10, 6}}, seconds), sine_samples({{5, 16}}, seconds)};
  const char* sites[] = {"C3", "Cz", "Pz"};
  for (std::size_t k = 0; k < channels.size(); ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = kBandScale;
    b.channel_samples(b.add_channel(header), channels[k], 256);
    b.text_record(make_code(ActionGroup::site, ActionKind::set, static_cast<unsigned>(k)), 0, sites[k]);
  }
  const double bands[3][2] = {{8, 12}, {4, 7}, {15, 18}};
  for (unsigned s = 0; s < 3; ++s) {
    b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, s), 0, bands[s][0]);
    b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, s), 0, bands[s][1]);
    b.double_record(make_code(ActionGroup::threshold, ActionKind::set, s), 0, 5);
  }
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 2 * 256, 0);
  b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, 0), 30 * 256, 9);
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 20 * 256, "eyes closed");
  b.number_record(make_code(ActionGroup::event, ActionKind::end, 0), (seconds - 1) * 256, 0);
  return b.build();
}

}  // namespace pravex::test
