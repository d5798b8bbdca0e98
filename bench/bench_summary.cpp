// The session figures of a recording of 1,000,000 control records in 1,000 control blocks
// (runs and pauses, runs of rewards, threshold settings on four streams, keys, marks),
// against the action listing of the same recording: the figures must be at least as fast.
// Counter: records_per_second of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "actions/action_listing.hpp"
#include "analysis/client_progress.hpp"
#include "analysis/session_summaries.hpp"
#include "common/platform.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "session/session_figures.hpp"

namespace {

namespace fs = std::filesystem;
using pravex::rawfile::ActionGroup;
using pravex::rawfile::ActionKind;
using pravex::rawfile::make_code;

// Compares two readers of one large recording file. The file is built once from a fixed seed, so
// runs see the same mix of records, and both benchmarks share it through a static path. Each
// reports the same record count per iteration, which makes the two rates directly comparable. The
// file lives in a folder named after the process, and main removes it once the benchmarks are
// done.
constexpr std::size_t kRecords = 1'000'000;

const fs::path& recording() {
  static const fs::path path = [] {
    const fs::path dir = fs::temp_directory_path() / ("pravex-bench-summary-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    pravex::rawfile::RecordingBuilder b(110);
    b.rate(256).records_per_block(kRecords / 1000).reserve_records(kRecords);
    // 614,400 samples in blocks of 4,096 make exactly 150 data blocks.
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 60 * 40, 3), 4096);
    std::uint32_t seed = 777, time = 0;
    // The multiplication wraps modulo 2^32, which is well defined for unsigned values. The low 8
    // bits are dropped because they repeat with short periods in such a generator: the lowest two
    // would cycle every four draws and spoil the % 4 below.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (std::size_t n = 0; n < kRecords; ++n) {
      // Steps of 0 to 3 keep the times in order while letting neighbouring records share one. The
      // total stays under 3,000,000, far from overflow.
      time += next() % 4;
      // Of 32 equally likely kinds, 24 are rewards, 3 thresholds, 2 keys, and one each a start, a
      // pause and a text mark.
      const std::uint32_t kind = next() % 32;
      const unsigned stream = next() % 4;
      if (kind < 24)
        b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), time, 0);
      else if (kind < 27)
        b.double_record(make_code(ActionGroup::threshold, ActionKind::set, stream), time, (next() % 4000) / 16.0);
      else if (kind == 27)
        b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), time, 0);
      else if (kind == 28)
        b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), time, 0);
      else if (kind == 29)
        b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), time, "eyes closed");
      else
        b.key_record(make_code(ActionGroup::misc, ActionKind::key, stream), time, 113, 0);
    }
    b.write(dir / "SESSION.RAW");
    return dir / "SESSION.RAW";
  }();
  return path;
}

void BM_SessionFigures(benchmark::State& state) {
  // Fetched before the loop so that building the file is not timed.
  const fs::path& path = recording();
  for (auto _ : state) {
    auto session = pravex::session::read_session(path);
    if (!session) state.SkipWithError("the recording cannot be read");
    benchmark::DoNotOptimize(session->figures.rewards);
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionFigures)->Unit(benchmark::kMillisecond);

void BM_ActionListingOfTheSameRecording(benchmark::State& state) {
  const fs::path& path = recording();
  for (auto _ : state) {
    auto text = pravex::actions::report_actions(path, 1, true, nullptr, nullptr);
    benchmark::DoNotOptimize(text);
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ActionListingOfTheSameRecording)->Unit(benchmark::kMillisecond);

// A 40-minute session of 4 channels at 256 Hz with feedback, thresholds and bands on four
// streams: the summary's EEG figures (band amplitudes, spectra, baselines) beside its
// session figures.  The batch rows sum up 200 such sessions (hard links of one file) on 1
// worker and on every processor: sessions_per_second says how long a clinic of 10,000
// sessions takes; each worker holds one recording's values at a time, so memory does not
// grow with the number of sessions.
const fs::path& eeg_session() {
  static const fs::path path = [] {
    const fs::path dir = recording().parent_path() / "eeg";
    fs::create_directories(dir);
    pravex::rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1);
    constexpr std::size_t kSamples = 256u * 60 * 40;
    std::uint32_t seed = 99;
    for (int c = 0; c < 4; ++c) {
      std::vector<std::int16_t> v(kSamples);
      for (std::size_t i = 0; i < kSamples; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[i] = static_cast<std::int16_t>(static_cast<int>(seed >> 20) - 2048 + 800 * ((i / 32 + c) % 2));
      }
      b.channel_samples(b.add_channel(), v, 4096);
    }
    for (unsigned s = 0; s < 4; ++s) {
      b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, s), 0, 4.0 + 4 * s);
      b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, s), 0, 7.0 + 4 * s);
      b.double_record(make_code(ActionGroup::threshold, ActionKind::set, s), 0, 5.0);
    }
    for (std::uint32_t t = 60; t < 2340; t += 300) {
      b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), t * 256, 0);
      b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), (t + 240) * 256, 0);
    }
    b.write(dir / "S0000.RAW");
    for (int i = 1; i < 200; ++i) fs::create_hard_link(dir / "S0000.RAW", dir / ("S" + std::to_string(i) + ".RAW"));
    return dir / "S0000.RAW";
  }();
  return path;
}

void BM_SummaryOfOneSessionWithEeg(benchmark::State& state) {
  pravex::analysis::SummaryRequest request;
  for (auto _ : state) {
    auto one = pravex::analysis::summarize_one({eeg_session(), {}}, request);
    if (!one || !one->brain) state.SkipWithError("the session cannot be summed up");
    benchmark::DoNotOptimize(one);
  }
}
BENCHMARK(BM_SummaryOfOneSessionWithEeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummaryOf200Sessions(benchmark::State& state) {
  pravex::analysis::SummaryRequest request;
  for (const auto& e : fs::directory_iterator(eeg_session().parent_path())) request.jobs.push_back({e.path(), "X"});
  request.workers = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const auto all = pravex::analysis::summarize(request);
    if (all.sessions.size() != request.jobs.size()) state.SkipWithError("a session was left out");
  }
  state.counters["sessions_per_second"] =
      benchmark::Counter(static_cast<double>(request.jobs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SummaryOf200Sessions)
    ->Arg(1)
    ->Arg(static_cast<int>(pravex::common::platform::available_cpus()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The progress chart's sessions of a client with 500 recordings whose figures are in the
// client's cache already (the usual case: each recording is read once, the first time):
// stamping each recording and reading the cache file.  Target: under 1 s, so the progress
// chart of 500 sessions opens within a second (bench_gui_charts draws it).
const fs::path& client_of_500() {
  static const fs::path recordings = [] {
    const fs::path dir = recording().parent_path() / "CLIENTS";
    const fs::path folder = dir / "AB123" / "SMR";
    fs::create_directories(folder);
    pravex::rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1);
    constexpr std::size_t kSamples = 256u * 150;
    std::uint32_t seed = 5;
    for (int c = 0; c < 4; ++c) {
      std::vector<std::int16_t> v(kSamples);
      for (auto& x : v)
        x = static_cast<std::int16_t>(static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 20) - 2048);
      b.channel_samples(b.add_channel(), v, 4096);
    }
    for (unsigned s = 0; s < 4; ++s) {
      b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, s), 0, 4.0 + 4 * s);
      b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, s), 0, 7.0 + 4 * s);
      b.double_record(make_code(ActionGroup::threshold, ActionKind::set, s), 0, 5.0);
    }
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 35 * 256, 0);
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), 110 * 256, 0);
    b.write(folder / "S0000.RAW");
    for (int i = 1; i < 500; ++i)
      fs::create_hard_link(folder / "S0000.RAW", folder / ("S" + std::to_string(i) + ".RAW"));
    return dir;
  }();
  return recordings;
}

void BM_ProgressOf500CachedSessions(benchmark::State& state) {
  const pravex::analysis::ProgressRequest request{client_of_500(), client_of_500().parent_path() / "Results", "AB123"};
  if (pravex::analysis::client_progress(request).sessions.size() != 500) {  // fills the cache
    state.SkipWithError("a session was left out");
    return;
  }
  for (auto _ : state) {
    const auto all = pravex::analysis::client_progress(request);
    if (all.read != 0 || all.sessions.size() != 500) state.SkipWithError("the cache was not used");
  }
}
BENCHMARK(BM_ProgressOf500CachedSessions)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(recording().parent_path(), ec);
  return 0;
}
