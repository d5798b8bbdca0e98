// rawreadvalues of one channel of a 30-minute, 4-channel recording at 256 Hz in
// interleaved 256-sample blocks.  Target: 200 million samples per second.

#include <benchmark/benchmark.h>

#include <vector>

#include "rawfile/channel_data.hpp"
#include "rawfile/recording_builder.hpp"

namespace {

// Times two ways of reading the same channel from a recording held in memory, so no file access is
// measured. The recording is built on first use and kept in a static string, which outlives the
// byte views both benchmarks take before their loops.
const std::string& recording() {
  static const std::string bytes = [] {
    const std::size_t samples = 30 * 60 * 256;
    std::vector<std::int16_t> data(samples);
    for (std::size_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
    pravex::rawfile::RecordingBuilder b(110);
    b.rate(256);
    for (int k = 0; k < 4; ++k) {
      auto ch = b.add_channel();
      b.channel(ch).SCALEFACTOR = 0.06904;
      b.channel_samples(ch, data, 256);
    }
    return b.build().bytes;
  }();
  return bytes;
}

void BM_rawreadvalues(benchmark::State& state) {
  const auto bytes = pravex::common::as_bytes(recording());
  std::size_t samples = 0;
  for (auto _ : state) {
    auto values = pravex::rawfile::rawreadvalues(bytes, 2);
    samples = values.values.size();
    benchmark::DoNotOptimize(values.values.data());
  }
  // Each iteration counts the 460,800 samples of one channel, not of all four. At the target rate
  // that is about 2.3 ms per iteration.
  state.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_rawreadvalues)->Unit(benchmark::kMillisecond);

// Gives the cost of fetching the channel's pieces without producing values, for comparison with
// BM_rawreadvalues.
void BM_rawread(benchmark::State& state) {
  const auto bytes = pravex::common::as_bytes(recording());
  for (auto _ : state) {
    auto data = pravex::rawfile::rawread(bytes, 2);
    benchmark::DoNotOptimize(data.pieces.data());
  }
}
BENCHMARK(BM_rawread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
