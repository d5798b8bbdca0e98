// The signal computations on a long recording: 16 channels of 60 min at 256 Hz.  The
// zero-phase band-pass, the Welch spectra and the band amplitudes of 4 streams, each on one
// core and on every core the process may use.  tools/bench-signal-vs-scipy.py runs this
// beside SciPy and prints the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "session/session_figures.hpp"
#include "signal/bands.hpp"
#include "signal/filtfilt.hpp"
#include "signal/iir_design.hpp"
#include "signal/parallel.hpp"
#include "signal/welch.hpp"

namespace {

using namespace pravex;

constexpr std::size_t kChannels = 16;
constexpr double kRate = 256;
constexpr std::size_t kSamples = 60 * 60 * 256;

// EEG-like values: a rhythm per channel, a slow wave and noise.
const signal::SignalRecording& recording() {
  static const signal::SignalRecording r = [] {
    signal::SignalRecording out;
    out.file = "bench.RAW";
    out.clock_rate = 256;
    std::uint64_t noise = 12345;
    for (std::size_t k = 0; k < kChannels; ++k) {
      signal::SignalChannel c;
      c.index = k;
      c.rate = kRate;
      c.values.resize(kSamples);
      for (std::size_t i = 0; i < kSamples; ++i) {
        noise = noise * 6364136223846793005ull + 1442695040888963407ull;
        const double t = static_cast<double>(i) / kRate;
        c.values[i] = 30 * std::sin(2 * std::numbers::pi * (8.0 + static_cast<double>(k)) * t) +
                      10 * std::sin(2 * std::numbers::pi * 0.5 * t) + static_cast<double>(noise >> 54) / 64.0;
      }
      out.channels.push_back(std::move(c));
    }
    return out;
  }();
  return r;
}

unsigned threads_of(const benchmark::State& state) { return static_cast<unsigned>(state.range(0)); }

void BM_FiltfiltBandpass(benchmark::State& state) {
  std::vector<std::vector<double>> data;
  for (const auto& c : recording().channels) data.push_back(c.values);
  std::vector<std::span<double>> spans(data.begin(), data.end());
  const signal::Cascade c = signal::bandpass(1, 40, kRate);
  // Filtering the filtered values again costs what the first run costs.
  for (auto _ : state) {
    signal::filtfilt(c, kRate, spans, threads_of(state));
    benchmark::DoNotOptimize(data[0][0]);
  }
  state.counters["workers"] = signal::worker_count(threads_of(state), kChannels / 4);
}
BENCHMARK(BM_FiltfiltBandpass)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Welch(benchmark::State& state) {
  const auto& r = recording();
  std::vector<signal::Spectrum> out(kChannels);
  for (auto _ : state) {
    signal::run_parallel(kChannels, threads_of(state), [&](std::size_t k, unsigned) {
      out[k] = *signal::welch(r.channels[k].values, kRate, {}).value;
    });
    benchmark::DoNotOptimize(out[0].psd.data());
  }
  state.counters["workers"] = signal::worker_count(threads_of(state), kChannels);
}
BENCHMARK(BM_Welch)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BandAmplitudes4Streams(benchmark::State& state) {
  const auto& r = recording();
  session::Session s;
  s.periods = {{60, 3500}};
  s.figures.seconds = static_cast<double>(kSamples) / kRate;
  const double bands[4][3] = {{12, 15, 6}, {4, 7, 14}, {22, 30, 8}, {15, 18, 5}};
  for (unsigned k = 0; k < 4; ++k) {
    s.low_edges.push_back({k, {{0, bands[k][0]}}});
    s.high_edges.push_back({k, {{0, bands[k][1]}}});
    s.thresholds.push_back({k, {{0, bands[k][2]}}});
  }
  signal::BandsOptions o;
  o.threads = threads_of(state);
  for (auto _ : state) {
    auto result = signal::band_amplitudes(r, s, o);
    benchmark::DoNotOptimize(result.value->streams.data());
  }
}
BENCHMARK(BM_BandAmplitudes4Streams)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
