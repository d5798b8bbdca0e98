// Speed of the configuration readers:
//  - readObjectStream of a client index of 5,000 entries (about 400 KB), beside CPython's
//    C-accelerated pickle.loads of the same bytes (measured by running python3 once and
//    printed before the benchmarks);
//  - LoadConfig of a 10,000-line INI file (target: under 10 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/json_object.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"
#include "config/object_stream.hpp"

namespace {

using namespace pravex;
namespace fs = std::filesystem;

// Built once, on first use, and then shared: the Python figure and both client index benchmarks
// work on these same bytes, which is what makes their times comparable.
const std::string& client_index() {
  static const std::string bytes = [] {
    auto index = std::make_shared<config::StreamDict>();
    const char* classes[] = {"ADD", "ANX", "PEAK", "SMR", "ALPHA"};
    for (int i = 0; i < 5000; ++i) {
      const std::string code = common::format_c("C%05d", i);
      const std::string name = common::format_c("Firstname%d Lastname%d", i % 97, i);
      // The int is converted to unsigned, so the products wrap modulo 2^32 instead of overflowing.
      // With i = 1 the parts are 9E3779B1, 00009E37 and 000001: 22 hex digits, kept distinct by
      // the last six.
      const std::string guid = common::format_c("%08X%08X%06X", i * 2654435761u, i * 40503u, i);
      std::vector<config::StreamValue> protocols;
      // Gives one to three protocols per client. For i = 4 the loop runs for p = 0 and 1 and picks
      // classes[4] and classes[0], ALPHA and ADD.
      for (int p = 0; p <= i % 3; ++p) protocols.push_back(config::bytes_value(classes[(i + p) % 5]));
      index->set(config::bytes_value(code),
                 config::make_tuple({config::bytes_value(code), config::bytes_value(name), config::bytes_value(guid),
                                     config::make_list(std::move(protocols))}));
    }
    return config::writeObjectStream(config::StreamValue(index));
  }();
  return bytes;
}

fs::path scratch(const char* name) { return fs::temp_directory_path() / name; }

// Passes the index bytes to a small Python script through a temporary file and reads the script's
// one printed number back through a pipe.
void report_python_figure() {
  const fs::path data = scratch("pravex_bench_index.pkl");
  const fs::path script = scratch("pravex_bench_index.py");
  { std::ofstream(data, std::ios::binary) << client_index(); }
  {
    // The unnamed stream is closed at the end of its statement, so the script is complete on disk
    // before python3 starts. It divides the fastest of 7 batches by the 20 loads in each: a batch
    // of 0.05 s prints 2.500.
    std::ofstream(script) << "import pickle, sys, timeit\n"
                             "data = open(sys.argv[1], 'rb').read()\n"
                             "assert len(pickle.loads(data, encoding='bytes')) == 5000\n"
                             "n = 20\n"
                             "best = min(timeit.repeat(lambda: pickle.loads(data, encoding='bytes'), number=n, "
                             "repeat=7)) / n\n"
                             "print('%.3f' % (best * 1e3))\n";
  }
  const std::string command = "python3 " + script.string() + " " + data.string();
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[128];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
  }
  std::cout << "client index: " << client_index().size() << " bytes, 5000 entries\n";
  // Only standard output is captured, so it stays empty if the pipe cannot be opened, python3 is
  // not found or the script stops before its print.
  if (out.empty())
    std::cout << "CPython pickle.loads: (python3 not available)\n";
  else
    std::cout << "CPython pickle.loads: " << common::trim(out) << " ms per load (best of 7 x 20)\n";
  fs::remove(data);
  fs::remove(script);
}

void BM_ReadClientIndex(benchmark::State& state) {
  const std::string& bytes = client_index();
  for (auto _ : state) {
    auto r = config::readObjectStream(bytes);
    // The result is tested before its value is used; the count then catches a stream that was read
    // only in part.
    if (!r || r.value->dict()->size() != 5000) state.SkipWithError("index unreadable");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
// Best of seven beside the mean, to compare like with like with the Python figure
// (timeit's best of seven).
BENCHMARK(BM_ReadClientIndex)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

void BM_WriteClientIndex(benchmark::State& state) {
  // Decoded once outside the loop, so only the writing is timed.
  auto value = *config::readObjectStream(client_index()).value;
  for (auto _ : state) benchmark::DoNotOptimize(config::writeObjectStream(value));
}
BENCHMARK(BM_WriteClientIndex)->Unit(benchmark::kMillisecond);

void BM_LoadConfig10000Lines(benchmark::State& state) {
  const fs::path file = scratch("pravex_bench_10000.ini");
  {
    std::string text;
    // 500 sections of 20 lines each, a comment, a header and 18 options, make the 10,000 lines.
    for (int s = 0; s < 500; ++s) {
      text += common::format_c("# section %d\r\n[Section%d]\r\n", s, s);
      for (int o = 0; o < 18; ++o) text += common::format_c("Option%d = value %d of section %d ; note\r\n", o, o, s);
    }
    std::ofstream(file, std::ios::binary) << text;
  }
  for (auto _ : state) {
    auto loaded = config::LoadConfig(file);
    // The options account for 500 x 18 = 9,000 entries; the expected size holds one more.
    if (!loaded || loaded->size() != 9001) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded);
  }
  fs::remove(file);
}
BENCHMARK(BM_LoadConfig10000Lines)->Unit(benchmark::kMillisecond);

// What `pravex-cli ini` does with a file of 200,000 sections: read it and write its
// dictionary as one JSON object.  Both steps must stay linear in the number of keys.
void BM_IniToJson200000Keys(benchmark::State& state) {
  // The text stays in memory, so no file access is timed. Every section name differs, which keeps
  // all 200,000 keys distinct.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  for (auto _ : state) {
    auto loaded = pravex::config::LoadConfigString(text);
    pravex::cli::JsonObjectText out;
    for (const auto& [key, value] : *loaded) out.add_string(key, value);
    // Finishing consumes the builder, so each iteration starts with a new one.
    const std::string json = std::move(out).finish();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["keys"] = 200000;
}
BENCHMARK(BM_IniToJson200000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Runs before the arguments are parsed, so the Python figure is printed whatever benchmarks are
  // selected.
  report_python_figure();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
