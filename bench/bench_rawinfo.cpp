// rawinfo on a 60-minute, 4-channel, 256 Hz recording with 256-sample data blocks
// (target: under 5 ms warm).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/mapped_file.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/recording_builder.hpp"

namespace {

namespace fs = std::filesystem;
using pravex::rawfile::RecordingBuilder;

// Writes the recording into a directory named after the process id, so two runs at the same time
// do not overwrite each other's file.
fs::path make_recording() {
  const fs::path dir = fs::temp_directory_path() / ("pravex-bench-rawinfo-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "HOUR.RAW";
  RecordingBuilder b(110);
  constexpr std::size_t kSamples = 60 * 60 * 256;
  std::vector<std::int16_t> samples(kSamples);
  // A sawtooth that stays within -1000..1000, well inside 16 bits: i = 0 gives -1000, and i = 55
  // gives 2035 % 2001 - 1000 = -966.
  for (std::size_t i = 0; i < kSamples; ++i) samples[i] = static_cast<std::int16_t>((i * 37) % 2001 - 1000);
  for (std::size_t c = 0; c < 4; ++c) b.channel_samples(b.add_channel(), samples, 256);
  // A session log as the main application writes it: sites at the start, then a control
  // block every minute with settings, keys, rewards and marks.
  for (std::uint16_t c = 0; c < 4; ++c) b.text_record(static_cast<std::uint16_t>(0x4000 | c), 0, "C3-A1");
  for (std::uint32_t minute = 0; minute < 60; ++minute) {
    b.new_control_block();
    // One minute is 60 * 256 = 15360 samples. Every offset added below stays under that, and the
    // last of the 50 repeated records lands at t + 100 + 49 * 200 = t + 9900, before the text at t
    // + 12000, so record times never run backwards.
    const std::uint32_t t = minute * 15360;
    b.number_record(0xF100, t, 0).double_record(0x6001, t + 10, 12.5).key_record(0xF010, t + 20, 113, 0);
    for (std::uint32_t r = 0; r < 50; ++r) b.number_record(0xF0F0, t + 100 + r * 200, 0);
    b.text_record(0xF130, t + 12000, "marker text").number_record(0xF110, t + 15000, 0);
  }
  if (!b.write(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return path;
}

// The file is built on the first call and shared by both benchmarks.
const fs::path& recording() {
  static const fs::path path = make_recording();
  return path;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(recording().parent_path(), ec);
  }
};

void BM_Rawinfo(benchmark::State& state) {
  static Cleanup cleanup;
  // Fetched before the loop, so building the recording is not timed.
  const fs::path& path = recording();
  std::uint64_t length = 0;
  for (auto _ : state) {
    auto info = pravex::rawfile::rawinfo(path);
    // A failed read shows up as a length_samples counter of 0 rather than stopping the benchmark.
    length = info ? info->length : 0;
    benchmark::DoNotOptimize(info);
  }
  state.counters["length_samples"] = static_cast<double>(length);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_Rawinfo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The summary alone, over a file already mapped.
void BM_RawinfofdMapped(benchmark::State& state) {
  static Cleanup cleanup;
  const auto file = pravex::common::MappedFile::open(recording());
  for (auto _ : state) {
    auto info = pravex::rawfile::rawinfofd(file->bytes());
    // Keeps the compiler from discarding the otherwise unused result, and the work with it.
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_RawinfofdMapped)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
