// Charts rendered to PNG offscreen.  Targets: the session chart of the demo's 40-minute
// session (read, built and written) in under 200 ms; a progress chart over 500 sessions
// (built and written, both views) in under 1 s.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "demo/demo.hpp"
#include "gui/charts/progress_chart.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui_bench_main.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex::gui::charts;

// The static is set up on the first call, so the directory is created once and later calls return
// the same path. The process id in its name keeps simultaneous runs apart.
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("pravex-bench-charts-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_SessionChartOfTheDemoSessionToPng(benchmark::State& state) {
  const fs::path demo = folder() / "demo";
  // The library may call this function several times while it settles the iteration count; the
  // existence check lets later calls reuse the installation, and making it stays outside the timed
  // loop.
  if (!fs::exists(demo) && !pravex::demo::make_demo_installation(demo, 1)) {
    state.SkipWithError("no demo installation");
    return;
  }
  const fs::path recording = demo / "CLIENTS/RPATEL/SMR/24032501.RAW";
  for (auto _ : state) {
    auto session = pravex::session::read_session(recording);
    if (!session) {
      state.SkipWithError("the demo session cannot be read");
      return;
    }
    // The session is moved into the chart, so each iteration has to read the recording again.
    SessionChart chart(nullptr, std::move(*session));
    // A true result from save_chart means failure.
    if (save_chart(chart.plot(), folder() / "session.png")) state.SkipWithError("cannot write");
  }
}
BENCHMARK(BM_SessionChartOfTheDemoSessionToPng)->Unit(benchmark::kMillisecond);

void BM_ProgressChartOf500SessionsToPng(benchmark::State& state) {
  std::vector<pravex::analysis::ProgressSession> sessions(500);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    auto& s = sessions[i];
    s.name = "SMR/" + std::to_string(24000000 + i) + ".RAW";
    s.protocol = "SMR";
    auto& f = s.figures;
    f.file = "/data/CLIENTS/AB123/" + s.name;
    f.start = "2024-01-01T10:00:00";
    // Overwrites the five characters "01-01" after the year. For i = 13 the month is 2, padded to
    // "02", and the day is 23, giving 2024-02-23. Days stay within 10 to 27, so they need no
    // padding and exist in every month.
    f.start->replace(5, 5, (i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-" + std::to_string(10 + i % 18));
    // The differing moduli keep the figures from repeating in step; this one runs from 1200 to
    // 1680.
    f.feedback_seconds = 1200.0 + static_cast<double>(i % 17) * 30;
    f.rewards_per_minute = 20.0 + static_cast<double>(i % 23);
    f.thresholds = {{0, 10, 11.0 + static_cast<double>(i % 7), 9, 13}, {1, 4, 5.0 + static_cast<double>(i % 5), 3, 6}};
    s.streams = {{0, "C4-A2", 12, 15, 6.0 + static_cast<double>(i % 9) / 4, 50, 11, 5.5, 6.5}};
    s.channels = {{0, "C4-A2", 2.0 + static_cast<double>(i % 5) / 10, 2.2, 2.1}};
  }
  for (auto _ : state) {
    ProgressChart chart(nullptr, "AB123", sessions);
    if (save_chart(chart.plot(), folder() / "progress.png")) state.SkipWithError("cannot write");
    chart.show_view(ProgressView::brain);
    if (save_chart(chart.plot(), folder() / "brain.png")) state.SkipWithError("cannot write");
  }
}
BENCHMARK(BM_ProgressChartOf500SessionsToPng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // If no benchmark has called folder() yet, this call creates the directory before removing it.
  return pravex::bench::run_gui_benchmarks(argc, argv, [] { fs::remove_all(folder()); });
}
