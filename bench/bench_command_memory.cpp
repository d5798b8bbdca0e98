// The peak memory of `pravex-cli info`, `summary`, `dump` and `list` on one valid recording
// of 4,000,000 control records (64 MB, marks in 2,000 control blocks), each command in a
// fresh child process: its peak resident memory as the kernel counts it (wait4's
// ru_maxrss, counted from the size of the small process that forks it), standard output to
// /dev/null.  Target: peak_MB <= 300 for every command (the
// events are written as they are walked, the list and the summary keep none of them; the
// session keeps its marks).  Beside them `edf` on a 5 MB recording whose header claims
// 65,535 channels (one real channel): the channel headers are budgeted by what the file
// holds, so its peak stays that of a small recording (target: peak_MB <= 100).  Run with
// --benchmark_repetitions=5 for the median.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecords = 4'000'000;

struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("pravex-bench-memory-" + std::to_string(::getpid()));
  fs::path client = dir / "CLIENT";
  fs::path recording = client / "SMR" / "24012201.RAW";

  // The recordings are made in a child of their own: the kernel's peak of a child started
  // later begins at the size of the process that forks it, which must stay small.
  Fixture() {
    fs::create_directories(recording.parent_path());
    const pid_t pid = ::fork();
    if (pid == 0) {
      make_recording();
      make_claiming();
      ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "cannot make the recordings in %s\n", dir.c_str());
  }
  void make_recording() const {
    pravex::rawfile::RecordingBuilder b(110);
    b.date(733466).time_of_day(42934).rate(256);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(512, 1));
    b.records_per_block(2000).reserve_records(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i) b.number_record(0xF120, static_cast<std::uint32_t>(i), 0);
    if (!b.write(recording)) std::fprintf(stderr, "cannot write %s\n", recording.c_str());
  }
  // One channel of 2,500,000 samples (5 MB) under a header that claims 65,535.
  fs::path claiming = dir / "claiming.RAW";
  void make_claiming() const {
    pravex::rawfile::RecordingBuilder b(110);
    b.date(733466).time_of_day(42934).rate(256);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(2'500'000, 3));
    b.number_record(0xF120, 10, 0);
    pravex::rawfile::BuiltRecording r = b.build();
    r.poke_u16(pravex::rawfile::raw_offsets::NUMBERCHANNELS, 65535);
    if (!r.write(claiming)) std::fprintf(stderr, "cannot write %s\n", claiming.c_str());
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Fixture& fixture() {
  static const Fixture made;
  return made;
}

// Runs pravex-cli with `args` in a child; its peak resident bytes, or -1 when it failed
// (an exit status above `worst_exit`, or a signal).
double child_peak_bytes(const std::vector<std::string>& args, int worst_exit = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(PRAVEX_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(PRAVEX_CLI, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > worst_exit)
    return -1;
  return static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on Linux
}

void run(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) peak = child_peak_bytes(args);
  if (peak < 0) state.SkipWithError("pravex-cli failed");
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["per_record_B"] = peak / static_cast<double>(kRecords);
}

// The floor: the same child printing its help and reading nothing.
void BM_Help(benchmark::State& state) { run(state, {"--help"}); }
void BM_Info(benchmark::State& state) { run(state, {"info", fixture().recording.string()}); }
void BM_Summary(benchmark::State& state) { run(state, {"summary", fixture().recording.string()}); }
void BM_Dump(benchmark::State& state) { run(state, {"dump", fixture().recording.string()}); }
void BM_List(benchmark::State& state) { run(state, {"list", fixture().client.string()}); }

// Exit 1 is expected: the file holds one of the channels its header claims.
void BM_EdfClaimingManyChannels(benchmark::State& state) {
  const fs::path out = fixture().dir / "claiming.edf";
  double peak = 0;
  for (auto _ : state) peak = child_peak_bytes({"edf", fixture().claiming.string(), out.string()}, 1);
  if (peak < 0) state.SkipWithError("pravex-cli edf failed");
  state.counters["peak_MB"] = peak / 1e6;
}

BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Info)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Dump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EdfClaimingManyChannels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
