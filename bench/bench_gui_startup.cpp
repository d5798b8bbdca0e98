// Start-up of the tool on the demo installation until the main menu is on screen
// (offscreen): settings, sequence database, options file, root window, first menu.
// Target: under 300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "demo/demo.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/startup.hpp"
#include "gui_bench_main.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& demo_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "pravex-bench-gui-demo";
    fs::remove_all(d);
    pravex::demo::make_demo_installation(d, 1);
    return d;
  }();
  return dir;
}

void BM_StartupToMainMenu(benchmark::State& state) {
  using namespace pravex::gui;
  const fs::path dir = demo_dir();
  for (auto _ : state) {
    QElapsedTimer clock;
    qint64 shown_after = -1;
    UiScript script(5000);
    script.on_window(QString::fromLatin1(kMenuTitle), [&](QWidget* w) {
      shown_after = clock.nsecsElapsed();
      w->close();
    });
    script.start();
    clock.start();
    RootWindow root;
    pravex_main(root, dir, std::nullopt, default_services());
    if (shown_after < 0) {
      state.SkipWithError("main menu not shown");
      break;
    }
    state.SetIterationTime(static_cast<double>(shown_after) / 1e9);
  }
}
BENCHMARK(BM_StartupToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return pravex::bench::run_gui_benchmarks(argc, argv); }
