// Reading a long recording from a cold disk: every run first drops the file's pages from
// the system's cache (posix_fadvise DONTNEED), so each row reads from the disk itself.
// The anchor, BM_cold_disk_read, reads the same file with read() in 1 MiB pieces, as
// `cat FILE > /dev/null` does: the disk's own speed.  Goal: summary, EDF+ export and the
// review's whole open within 1.3x of it.  The review's first page reads only the chains'
// block heads and the page's samples, so it should take a fraction of the disk's time.
// A 3-hour recording of 16 channels (88 MB, above the size that is mapped).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/edf_export.hpp"
#include "rawfile/recording_builder.hpp"
#include "review/review_recording.hpp"
#include "session/session_figures.hpp"

namespace {

namespace fs = std::filesystem;

// PRAVEX_BENCH_COLD_DIR: the recording is made there and left for the caller (who times
// `cat` of the same file beside these rows, tools/bench-all.sh); else in a folder of its
// own under the temporary folder, removed at the end.
const char* kept_dir() { return std::getenv("PRAVEX_BENCH_COLD_DIR"); }

const fs::path& bench_dir() {
  static const fs::path dir = [] {
    const fs::path d = kept_dir() != nullptr
                           ? fs::path(kept_dir())
                           : fs::temp_directory_path() / ("pravex-bench-cold-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

const fs::path& recording() {
  static const fs::path path = [] {
    const fs::path p = bench_dir() / "LONG.RAW";
    pravex::rawfile::RecordingBuilder b(110);
    b.rate(256);
    constexpr std::size_t kSamples = 256u * 60 * 180;
    std::vector<std::int16_t> wave(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) wave[i] = static_cast<std::int16_t>((i * 37) % 2001 - 1000);
    for (int c = 0; c < 16; ++c) b.channel_samples(b.add_channel(), wave, 4096);
    for (std::uint32_t t = 0; t < 256u * 60 * 180; t += 256 * 5) b.number_record(0xF0F0, t, 0);
    b.write(p);
    return p;
  }();
  return path;
}

// Makes the next read of `path` come from the disk.
void drop_cached_pages(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void BM_cold_disk_read(benchmark::State& state) {
  const fs::path& path = recording();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    state.PauseTiming();
    drop_cached_pages(path);
    state.ResumeTiming();
    const int fd = ::open(path.c_str(), O_RDONLY);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_cold_disk_read)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_cold_summary(benchmark::State& state) {
  const fs::path& path = recording();
  for (auto _ : state) {
    state.PauseTiming();
    drop_cached_pages(path);
    state.ResumeTiming();
    auto session = pravex::session::read_session(path);
    if (!session) state.SkipWithError("the recording cannot be read");
    benchmark::DoNotOptimize(session);
  }
}
BENCHMARK(BM_cold_summary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_cold_edf_export(benchmark::State& state) {
  const fs::path& path = recording();
  const fs::path out = bench_dir() / "out.edf";
  for (auto _ : state) {
    state.PauseTiming();
    drop_cached_pages(path);
    state.ResumeTiming();
    const auto done = pravex::exports::export_edf(path, out, {});
    if (!done.outcome) state.SkipWithError(done.outcome.message().c_str());
  }
}
BENCHMARK(BM_cold_edf_export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What the review's first page needs: the recording opened (chains walked, no sample
// read) and the first ten seconds of every channel as the traces draw them (1600 columns).
void BM_cold_review_first_page(benchmark::State& state) {
  const fs::path& path = recording();
  std::vector<pravex::review::TracePoint> points;
  for (auto _ : state) {
    state.PauseTiming();
    drop_cached_pages(path);
    state.ResumeTiming();
    auto opened = pravex::review::open_review(path);
    if (!opened) {
      state.SkipWithError(opened.outcome.message().c_str());
      return;
    }
    for (const auto& channel : opened->channels) channel->columns.points(0, 2560, 1600, points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_cold_review_first_page)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The review read whole: events, listing and every channel's pyramid, on every processor
// the process may use.
void BM_cold_review_full(benchmark::State& state) {
  const fs::path& path = recording();
  for (auto _ : state) {
    state.PauseTiming();
    drop_cached_pages(path);
    state.ResumeTiming();
    auto loaded = pravex::review::load_review(path);
    if (!loaded) {
      state.SkipWithError(loaded.outcome.message().c_str());
      return;
    }
    benchmark::DoNotOptimize(loaded->complete());
  }
}
BENCHMARK(BM_cold_review_full)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (kept_dir() == nullptr) {
    fs::remove_all(bench_dir(), ec);
  } else {
    fs::remove(bench_dir() / "out.edf", ec);
  }
  return 0;
}
