// Client list speed: loading an index of 5,000 clients and building the list lines
// (target under 20 ms), and a live scan that rebuilds the index from 5,000 client folders
// with a warm cache (target under 1 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "clients/client_index.hpp"
#include "clients/guid.hpp"
#include "config/edict.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex;

constexpr int kClients = 5000;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An installation with kClients client folders, made once per program run.
class Installation {
 public:
  Installation() {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("pravex_bench_clients_" + std::to_string(seed()));
    env_ = config::default_edict(root_);
    const char* classes[] = {"SMR", "AT", "EXP"};
    for (int i = 0; i < kClients; ++i) {
      const std::string code = "client" + std::to_string(i);
      const fs::path folder = env_.DATAPATH / code;
      write(folder / "CLIENT", "[client]\r\nclientid=" + code + "\r\nfullname=First" + std::to_string(i) +
                                   " Middle Last\r\ndateofbirth=3/7/1990\r\nbiologicalsex=F\r\nxguid=" +
                                   *clients::xconvert(clients::getGUID()) +
                                   "\r\n\r\n[Info]\r\nOriginDate=yyyymmdd\r\n");
      // Most clients train in one class, some in two, a few in none.
      write(folder / classes[i % 3] / "Stages.8", "x");
      if (i % 4 == 0) write(folder / classes[(i + 1) % 3] / "stages.5", "x");
      if (i % 10 == 0) fs::create_directories(folder / classes[(i + 2) % 3]);
    }
    clients::NewClientIndexNeeded(nullptr, env_, 1);
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const config::Edict& env() const { return env_; }

 private:
  fs::path root_;
  config::Edict env_;
};

const Installation& installation() {
  static Installation inst;
  return inst;
}

void BM_LoadIndexAndBuildLines(benchmark::State& state) {
  const auto& env = installation().env();
  for (auto _ : state) {
    auto lines = clients::makeClist(nullptr, env, state.range(0) != 0);
    benchmark::DoNotOptimize(lines);
    if (lines.size() < static_cast<std::size_t>(kClients)) state.SkipWithError("index lost clients");
  }
}
BENCHMARK(BM_LoadIndexAndBuildLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LiveScanRebuildsIndex(benchmark::State& state) {
  const auto& env = installation().env();
  for (auto _ : state) {
    auto outcome = clients::NewClientIndexNeeded(nullptr, env, 1);
    if (!outcome) state.SkipWithError(outcome.message().c_str());
  }
}
BENCHMARK(BM_LiveScanRebuildsIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
