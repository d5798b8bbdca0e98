// The session figures of a recording of 1,000,000 control records in 1,000 control blocks
// (runs and pauses, runs of rewards, threshold settings on four streams, keys, marks),
// against the action listing of the same recording: the figures must be at least as fast.
// Counter: records_per_second of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "actions/action_listing.hpp"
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

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the folder can be removed after the last
// benchmark. Rejected arguments return before the recording is built, so nothing is left behind.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(recording().parent_path());
  return 0;
}
