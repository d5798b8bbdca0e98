// INI files of many sections under a large [DEFAULT]: the 361 KB file of 200 options of
// 1 KB and 20,000 empty sections, whose copies per section would take 4 GB.
//  - load and one lookup: time, and the peak of the bytes allocated meanwhile (target: of
//    the order of the file, a few MiB);
//  - every key iterated once (4,000,000 entries): time, and the peak beyond the loaded
//    dictionary (target: flat, a few KiB).
// The peak comes from this program's own counting operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "config/ini.hpp"

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
constexpr std::size_t kHeader = 16;  // keeps the block's alignment

void note_allocated(std::size_t n) {
  const std::size_t now = g_live.fetch_add(n) + n;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// GCC sees the free() below meet inlined calls of the replaced operator new and warns of a
// mismatch; both halves are this program's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  auto* block = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = n;
  note_allocated(n);
  return block + kHeader;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  g_live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace pravex;

const std::string& bomb() {
  static const std::string text = [] {
    std::string ini = "[DEFAULT]\n";
    for (int i = 0; i < 200; ++i) ini += "o" + std::to_string(i) + "=" + std::string(1000, 'x') + "\n";
    for (int i = 0; i < 20000; ++i) ini += "[s" + std::to_string(i) + "]\n";
    return ini;
  }();
  return text;
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

void BM_LoadDefaultsOverManySections(benchmark::State& state) {
  const std::string& text = bomb();
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t base = g_live.load();
    g_peak = base;
    auto loaded = config::LoadConfigString(text);
    if (!loaded || loaded->value_or("s19999.o199", "").size() != 1000) state.SkipWithError("load failed");
    peak = std::max(peak, g_peak.load() - base);
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["file_KB"] = static_cast<double>(text.size()) / 1000;
  state.counters["peak_MiB"] = mib(peak);
}
BENCHMARK(BM_LoadDefaultsOverManySections)->Unit(benchmark::kMillisecond);

void BM_IterateDefaultsOverManySections(benchmark::State& state) {
  auto loaded = config::LoadConfigString(bomb());
  if (!loaded) {
    state.SkipWithError("load failed");
    return;
  }
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t base = g_live.load();
    g_peak = base;
    std::size_t entries = 0;
    std::size_t bytes = 0;
    for (const auto& [key, value] : *loaded) {
      ++entries;
      bytes += key.size() + value.size();
    }
    if (entries != 4'000'000) state.SkipWithError("wrong count");
    peak = std::max(peak, g_peak.load() - base);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["entries"] = 4'000'000;
  state.counters["peak_KiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_IterateDefaultsOverManySections)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
