// rawlist over a client folder of 200 recordings of 30 minutes, 4 channels at 256 Hz in
// 256-sample blocks with the channels' blocks interleaved (about 1.4 million block headers
// over some 760 MB).  The fixture is generated once into a cached folder under the
// temporary folder and reused.  Target: 3.5 million block headers per second, warm cache.
// The anchor, BM_c_walk, is the least a list can do: each recording mapped and every chain
// followed head to head (bounds checked, nothing else; no list lines), as a C program
// walking the same files would.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_list.hpp"

namespace {

namespace fs = std::filesystem;
using pravex::rawfile::RecordingBuilder;

// Times the listing of a client folder on disk. The size of the set is settled first from the free
// space, then the folder is built or found again, and only then does the timed loop list it. The
// header count is calculated from the fixture's shape, not read back from the files, so the two
// must change together.
constexpr std::size_t kChannels = 4;
constexpr std::size_t kBlockSamples = 256;

struct Fixture {
  fs::path client;
  std::size_t recordings = 0;
  std::size_t block_headers = 0;
};

std::size_t fixture_recordings() {
  // About 3.8 MB per recording; scale down rather than fill a small disk.
  std::error_code ec;
  const auto space = fs::space(fs::temp_directory_path(), ec);
  const std::uintmax_t per_file = 3'900'000;
  if (ec) return 200;
  // Below the limit the set takes about a quarter of the free space: 1,000,000,000 bytes /
  // 15,600,000 gives 64 recordings. The next line keeps the result within 10 to 200.
  const std::uintmax_t affordable = space.available > 2'000'000'000 ? 200 : space.available / (per_file * 4);
  return static_cast<std::size_t>(std::max<std::uintmax_t>(10, std::min<std::uintmax_t>(200, affordable)));
}

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out;
    out.recordings = fixture_recordings();
    const std::size_t seconds = 30 * 60;
    const std::size_t samples = seconds * 256;
    // Rounds a partial last block up. Here 460,800 samples make 1,800 blocks per channel, 7,200
    // per recording and 1,440,000 for 200 recordings.
    out.block_headers = out.recordings * kChannels * ((samples + kBlockSamples - 1) / kBlockSamples);
    // Only the recording count is in the name, so after a change to the files' content an old
    // folder must be deleted or the name changed.
    const fs::path root = fs::temp_directory_path() / ("pravex-bench-rawlist-" + std::to_string(out.recordings));
    out.client = root / "BENCH";
    // The marker is written after the last recording, so a folder from an interrupted run lacks it
    // and is rebuilt from nothing.
    if (fs::exists(root / "complete")) return out;
    if (out.recordings < 200) {
      std::cerr << "bench_rawlist: disk space is short, using " << out.recordings << " recordings instead of 200\n";
    }
    fs::remove_all(root);
    fs::create_directories(out.client / "SMR");
    std::vector<std::int16_t> data(samples);
    for (std::size_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
    for (std::size_t r = 0; r < out.recordings; ++r) {
      RecordingBuilder b(110);
      b.rate(256).client("BENCH", "Bench Client").date(2024, 1, 1 + static_cast<unsigned>(r % 28));
      b.time_of_day(36000);
      for (std::size_t k = 0; k < kChannels; ++k) b.channel_samples(b.add_channel(), data, kBlockSamples);
      b.records_per_block(32);
      for (std::size_t k = 0; k < kChannels; ++k) {
        b.text_record(static_cast<std::uint16_t>(0x4000 + k), 0, "C3-A1");
      }
      for (std::uint32_t t = 0; t < seconds * 256; t += 256) b.number_record(0xF0F0, t, 0);
      b.text_record(0xF130, 5000, "first mark");
      b.write(out.client / "SMR" / (std::to_string(1000 + r) + ".RAW"));
    }
    std::ofstream(root / "complete") << "ok\n";
    return out;
  }();
  return f;
}

void BM_rawlist(benchmark::State& state) {
  const auto& f = fixture();
  std::size_t listed = 0;
  for (auto _ : state) {
    const auto list = pravex::rawfile::rawlist(f.client);
    listed = list.lines.size();
    benchmark::DoNotOptimize(list);
  }
  // The rate assumes the headers of the whole fixture, so a short listing would look faster than
  // it is.
  if (listed != f.recordings) state.SkipWithError("not every recording was listed");
  state.counters["headers/s"] =
      benchmark::Counter(static_cast<double>(f.block_headers), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["recordings"] = static_cast<double>(f.recordings);
}
// With real time the rate is also taken from the wall clock, so waiting for files counts.
BENCHMARK(BM_rawlist)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

std::uint32_t u32_at(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The block heads of one recording, walked as a C program would: the file mapped, each
// chain followed head to head with only the bounds checked (a bounded number of steps
// stands in for the loop checks); 0 when the file cannot be opened.
std::size_t c_walk(const fs::path& path) {
  namespace layout = pravex::rawfile;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(layout::RAW_HEADER_SIZE)) {
    ::close(fd);
    return 0;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return 0;
  const auto* file = static_cast<const unsigned char*>(mapped);
  const auto fits = [&](std::uint32_t at, std::size_t n) { return at <= size && n <= size - at; };
  std::size_t heads = 0;
  const auto version = static_cast<std::uint16_t>(file[4] | (file[5] << 8));
  const unsigned channels = file[116] | (file[117] << 8);
  constexpr std::size_t kMostSteps = 1 << 24;
  for (unsigned k = 0; k < channels; ++k) {
    const auto channel = static_cast<std::uint32_t>(layout::channel_header_offset(version, k));
    if (!fits(channel, layout::CHANNEL_HEADER_SIZE)) break;
    for (std::uint32_t at = u32_at(file + channel + 16);
         at != 0 && heads < kMostSteps && fits(at, layout::DATA_BLOCK_HEADER_SIZE); at = u32_at(file + at + 10))
      ++heads;
  }
  for (std::uint32_t at = u32_at(file + 262);
       at != 0 && heads < kMostSteps && fits(at, layout::CONTROL_BLOCK_HEADER_SIZE); at = u32_at(file + at + 4))
    ++heads;
  ::munmap(mapped, size);
  return heads;
}

void BM_c_walk(benchmark::State& state) {
  const auto& f = fixture();
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(f.client / "SMR")) files.push_back(entry.path());
  std::size_t heads = 0;
  for (auto _ : state) {
    heads = 0;
    for (const fs::path& file : files) heads += c_walk(file);
    benchmark::DoNotOptimize(heads);
  }
  if (heads < f.block_headers) state.SkipWithError("the walk found fewer block heads than were written");
  state.counters["headers/s"] =
      benchmark::Counter(static_cast<double>(f.block_headers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_c_walk)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
