// Artifact detection over a long session: 16 channels of 60 minutes at 256 Hz must be
// judged (amplitude, flat and muscle, every 0.5 s) in under 0.2 s, so a recording opens
// with its suggestions at once and a batch export with --artifacts detected stays close
// to the speed of the export alone.  A few blinks and a muscle burst per minute give the
// merging its work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "artifacts/detection.hpp"

namespace {

using namespace pravex;

signal::SignalRecording long_session(std::size_t channels, double minutes) {
  signal::SignalRecording r;
  r.clock_rate = 256;
  const auto samples = static_cast<std::size_t>(minutes * 60 * 256);
  std::uint64_t noise = 12345;
  for (std::size_t k = 0; k < channels; ++k) {
    signal::SignalChannel c;
    c.index = k;
    c.rate = 256;
    c.values.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) {
      noise = noise * 6364136223846793005ull + 1442695040888963407ull;
      const double t = static_cast<double>(i) / 256.0;
      double v = 30 * std::sin(2 * std::numbers::pi * (9.0 + k * 0.25) * t) +
                 12 * std::sin(2 * std::numbers::pi * 5.5 * t + static_cast<double>(k)) +
                 static_cast<double>(static_cast<int>((noise >> 33) % 200) - 100) * 0.05;
      const double in_minute = std::fmod(t, 60.0);
      if (in_minute >= 10 && in_minute < 10.3) v += 180;                                         // a blink
      if (in_minute >= 40 && in_minute < 42) v += 40 * std::sin(2 * std::numbers::pi * 30 * t);  // muscle
      c.values[i] = v;
    }
    r.channels.push_back(std::move(c));
  }
  return r;
}

void BM_DetectSixteenChannelsOfAnHour(benchmark::State& state) {
  static const signal::SignalRecording recording = long_session(16, 60);
  std::size_t spans = 0;
  for (auto _ : state) {
    auto found = artifacts::detect(recording, artifacts::DetectionLimits{});
    spans = found.spans.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["spans"] = static_cast<double>(spans);
}
BENCHMARK(BM_DetectSixteenChannelsOfAnHour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetectOneChannelOfAnHour(benchmark::State& state) {
  static const signal::SignalRecording recording = long_session(1, 60);
  for (auto _ : state) benchmark::DoNotOptimize(artifacts::detect_channel(recording.channels[0].values, 256.0, 0, {}));
}
BENCHMARK(BM_DetectOneChannelOfAnHour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
