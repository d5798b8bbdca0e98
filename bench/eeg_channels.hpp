#pragma once
// EEG-like channels for the recordings the benchmarks make: a rhythm of the channel's own
// frequency, a slower wave and a little noise, stored with the suite's scale factor.
//
//   add_eeg_channels(builder, 4, 60 * 60 * 256, [](std::size_t k) { return 10.0 + k; });

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "rawfile/recording_builder.hpp"

namespace pravex::bench {

inline void add_eeg_channels(rawfile::RecordingBuilder& b, std::size_t channels, std::size_t samples,
                             const std::function<double(std::size_t channel)>& rhythm_hz) {
  constexpr double kScale = 0.06904;
  std::vector<std::int16_t> values(samples);
  std::uint64_t noise = 12345;
  for (std::size_t k = 0; k < channels; ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = kScale;
    const auto ch = b.add_channel(header);
    const double hz = rhythm_hz(k);
    for (std::size_t i = 0; i < samples; ++i) {
      noise = noise * 6364136223846793005ull + 1442695040888963407ull;
      const double t = static_cast<double>(i) / 256.0;
      const double v = 30 * std::sin(2 * std::numbers::pi * hz * t) +
                       12 * std::sin(2 * std::numbers::pi * 5.5 * t + static_cast<double>(k)) +
                       static_cast<double>(static_cast<int>((noise >> 33) % 200) - 100) * 0.1;
      values[i] = static_cast<std::int16_t>(std::lround(v / kScale));
    }
    b.channel_samples(ch, values, 256);
  }
}

}  // namespace pravex::bench
