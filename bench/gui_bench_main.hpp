#pragma once
// The main() of every GUI benchmark: widgets need a QApplication (offscreen unless the
// caller chose a platform) before Google Benchmark runs them.
//
//   int main(int argc, char** argv) { return pravex::bench::run_gui_benchmarks(argc, argv); }

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

namespace pravex::bench {

// `before_shutdown` frees what the benchmarks kept alive while the application still exists.
inline int run_gui_benchmarks(int argc, char** argv, const std::function<void()>& before_shutdown = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (before_shutdown) before_shutdown();
  benchmark::Shutdown();
  return 0;
}

}  // namespace pravex::bench
