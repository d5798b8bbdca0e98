// report_actions on a recording of 1,000,000 control records in 1,000 control blocks:
// mixed groups and actions, runs of rewards, rewards shown and hidden.
// Counters: records_per_second (target >= 2,000,000), and the peak extra memory of one
// call against the budget of file size + 2 x listing text (peak_over_budget <= 1).  The
// same recording's rows for analysis (csv, json) streamed to a sink: peak_over_file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "rawfile/recording_builder.hpp"

namespace {

namespace fs = std::filesystem;
using pravex::rawfile::RecordingBuilder;

constexpr std::size_t kRecords = 1'000'000;
constexpr std::size_t kBlocks = 1'000;

// A deterministic session log: settings, keys, runs and pauses, marks with and without
// text, unknown codes, and runs of 1 to 10 rewards between the other actions.
fs::path make_recording() {
  const fs::path dir = fs::temp_directory_path() / ("pravex-bench-actions-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "SESSION.RAW";
  RecordingBuilder b(110);
  b.records_per_block(kRecords / kBlocks).reserve_records(kRecords);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 60, 3), 256);
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  static const std::uint32_t keys[] = {113, 114, 116, 38, 40, 37, 39, 65, 187, 189, 33, 34, 13, 112, 119, 126};
  std::uint32_t time = 0;
  std::size_t n = 0;
  while (n < kRecords) {
    time += next() % 64;
    const std::uint32_t kind = next() % 16;
    const std::uint16_t stream = static_cast<std::uint16_t>(next() % 16);
    if (kind < 2) {  // a run of rewards
      for (std::uint32_t r = 1 + next() % 10; r > 0 && n < kRecords; --r, ++n) b.number_record(0xF0F0, time++, 0);
      continue;
    }
    switch (kind) {
      case 5:
      case 6:
        b.double_record(static_cast<std::uint16_t>(0x6000 | stream), time, (next() % 4000) / 16.0);
        break;
      case 7:
        b.double_record(static_cast<std::uint16_t>(0x7000 | stream), time, (next() % 400) / 4.0);
        break;
      case 8:
      case 9:
        b.key_record(static_cast<std::uint16_t>(0xF010 | stream), time, keys[next() % 16], next() % 8);
        break;
      case 10:
        b.number_record(static_cast<std::uint16_t>(0x5000 | stream), time, next() % 10);
        break;
      case 11:
        b.number_record(next() % 2 ? 0xF100 : 0xF110, time, 0);
        break;
      case 12:
        b.text_record(0xF130, time, "eyes closed, client relaxed");
        break;
      case 13:
        b.text_record(static_cast<std::uint16_t>(0x4000 | (stream & 3)), time, "C3-A1");
        break;
      case 14:
        b.record(0x9000, time, std::string("\x01\x28\x05\x00\x02\x00\x1e\x00", 8));
        break;
      default:
        b.number_record(static_cast<std::uint16_t>(0xB000 | (next() & 0xfff)), time, 0);
        break;
    }
    ++n;
  }
  if (!b.write(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return path;
}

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

long status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// Peak resident memory added by one call: the kernel's high-water mark is reset first
// (clear_refs 5); without that, the process's peak since start is used.
template <typename F>
double peak_extra_bytes(F&& call) {
  const bool reset = [] {
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5" << std::flush);
  }();
  const long before = status_kb("VmRSS:");
  call();
  const long peak = reset ? status_kb("VmHWM:") : [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  }();
  return static_cast<double>(peak - before) * 1024.0;
}

void BM_ReportActions(benchmark::State& state) {
  const fs::path& path = recording();
  // After the recording's path: statics go in the reverse order, so the cleanup still
  // finds the path.
  static Cleanup cleanup;
  const int rewards = static_cast<int>(state.range(0));
  std::size_t listing = 0;
  for (auto _ : state) {
    auto text = pravex::actions::report_actions(path, rewards, true, nullptr, nullptr);
    listing = text ? text->size() : 0;
    benchmark::DoNotOptimize(text);
  }
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(kRecords) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  const double file = static_cast<double>(fs::file_size(path));
  const double peak = peak_extra_bytes([&] {
    auto text = pravex::actions::report_actions(path, rewards, true, nullptr, nullptr);
    benchmark::DoNotOptimize(text);
  });
  const double budget = file + 2.0 * static_cast<double>(listing);
  state.counters["file_MB"] = file / 1e6;
  state.counters["listing_MB"] = static_cast<double>(listing) / 1e6;
  state.counters["peak_extra_MB"] = peak / 1e6;
  state.counters["peak_over_budget"] = peak / budget;
}
BENCHMARK(BM_ReportActions)->Arg(1)->Arg(0)->ArgName("rewards")->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows for analysis, streamed: written to a sink as they are decoded, so the peak extra
// memory is the recording's bytes and a constant, whatever the size of the rows written
// (peak_over_file <= 1.1; the rows were held whole, and 30 times the recording as a JSON
// document, before they were streamed).
class CountingSink : public std::streambuf {
 public:
  std::size_t written = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++written;
    return traits_type::not_eof(c);
  }
};

void BM_StreamRows(benchmark::State& state) {
  const fs::path& path = recording();
  static Cleanup cleanup;  // after the path, as above
  const auto format = state.range(0) == 0 ? pravex::actions::RowFormat::csv : pravex::actions::RowFormat::json;
  std::size_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    std::ostream out(&sink);
    pravex::actions::write_action_rows(path, 1, format, out);
    written = sink.written;
  }
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(kRecords) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  const double file = static_cast<double>(fs::file_size(path));
  const double peak = peak_extra_bytes([&] {
    CountingSink sink;
    std::ostream out(&sink);
    pravex::actions::write_action_rows(path, 1, format, out);
  });
  state.counters["rows_MB"] = static_cast<double>(written) / 1e6;
  state.counters["peak_extra_MB"] = peak / 1e6;
  state.counters["peak_over_file"] = peak / file;
}
BENCHMARK(BM_StreamRows)->Arg(0)->Arg(1)->ArgName("json")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
