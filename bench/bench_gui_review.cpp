// The review window on recordings of 1 hour and 24 hours, 16 channels at 256 Hz, each with
// 1,000,000 control records, offscreen.  Targets: the first page drawn in under 200 ms at
// any length (its samples read where they lie in the file; the pyramids and the listing
// are finished on worker threads); the whole open, listing and pyramids included, of 24 h
// under 1 s on 4 processors (run under `taskset -c 0-3`: the workers follow the CPUs the
// process may use); a page turn, a scroll step, a zoom step and a listing click (each
// with its redraw) under 16 ms; peak memory of a fresh process that opens the review at
// most 3x the samples as stored.  The traces come from the min/max pyramid and the
// markers at most one per pixel column, so no redraw follows the number of records.
// The anchor, BM_PlainQCustomPlotPageTurn, is the same page turn done the plain way: one
// QCustomPlot graph per channel given the page's samples and replotted.
//
// The recordings are made once in the build tree (bench-fixtures/): the hour (46 MB) is
// kept for later runs, the day (about 730 MB) is deleted when the program ends (unless
// PRAVEX_BENCH_KEEP_FIXTURES is set).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <qcustomplot.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/platform.hpp"
#include "gui/review/artifact_layer.hpp"
#include "gui/review/review_window.hpp"
#include "gui_bench_main.hpp"
#include "review/review_recording.hpp"
#include "review_bench_recording.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex;

using bench::fixture_path;
using bench::kChannels;
using bench::kKeptHours;
using bench::recording;
using bench::sample_bytes;
using bench::samples_of;

void remove_passing_fixtures() {
  if (!qEnvironmentVariableIsEmpty("PRAVEX_BENCH_KEEP_FIXTURES")) return;
  for (const int hours : {24}) {
    std::error_code ec;
    if (hours != kKeptHours) fs::remove(fixture_path(hours), ec);
  }
}

// Draws a widget as a repaint would, whether or not the offscreen window is exposed yet.
void draw(QWidget* w) {
  static QImage image;
  if (image.size() != w->size()) image = QImage(w->size(), QImage::Format_ARGB32_Premultiplied);
  w->render(&image);
}

void press(QWidget* w, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
}

std::unique_ptr<gui::ReviewWindow>& shared_window() {
  static std::unique_ptr<gui::ReviewWindow> window;
  return window;
}

// The hour's window, read whole: the redraws below are those of a window that is done.
gui::ReviewWindow& open_window() {
  auto& window = shared_window();
  if (!window) {
    auto loaded = review::open_review(recording(1));
    window = std::make_unique<gui::ReviewWindow>(nullptr, std::move(*loaded.value));
    window->resize(1600, 1000);
    window->show();
    window->finish_reading();
    draw(window->traces());
  }
  return *window;
}

// The way the tool opens a review: read what the first page needs, make the window with
// its artifact layer, show it and draw the traces.
std::unique_ptr<gui::ReviewWindow> open_first_page(const fs::path& path, benchmark::State& state) {
  auto opened = review::open_review(path);
  if (!opened) {
    state.SkipWithError(opened.outcome.message().c_str());
    return nullptr;
  }
  auto window = std::make_unique<gui::ReviewWindow>(nullptr, std::move(*opened.value));
  gui::attach_artifact_layer(window.get());
  window->resize(1600, 1000);
  window->show();
  draw(window->traces());
  return window;
}

// From the file's name to the first page drawn; the rest of the reading goes on behind
// it (still_reading 1: the page came first).
void BM_ReviewFirstPage(benchmark::State& state) {
  const int hours = static_cast<int>(state.range(0));
  const fs::path path = recording(hours);
  double reading = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto window = open_first_page(path, state);
    const qint64 shown = clock.nsecsElapsed();
    if (!window) return;
    reading += window->reading() ? 1 : 0;
    state.SetIterationTime(static_cast<double>(shown) / 1e9);
    window.reset();  // stops the workers: not part of the time
  }
  state.counters["still_reading"] = reading / static_cast<double>(state.iterations());
  state.counters["samples_MB"] = sample_bytes(hours) / 1e6;
}
BENCHMARK(BM_ReviewFirstPage)->Arg(1)->Arg(24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the file's name until everything is read: the listing in its pane, every pyramid
// built, traces and listing drawn.
void BM_ReviewFullOpen(benchmark::State& state) {
  const int hours = static_cast<int>(state.range(0));
  const fs::path path = recording(hours);
  for (auto _ : state) {
    auto window = open_first_page(path, state);
    if (!window) return;
    window->finish_reading();
    draw(window->traces());
    draw(window->listing()->text());
  }
  state.counters["workers"] = common::platform::available_cpus();
}
BENCHMARK(BM_ReviewFullOpen)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A fresh process that opens the review whole and draws it, as the tool does: its peak
// resident memory as the kernel counts it (the recording's pages it touched, the
// pyramids, the listing, the libraries), median of 5 runs; beside it the same process
// that opens nothing (the libraries and the application alone).  The child reports its
// own high-water mark (VmHWM): wait4's ru_maxrss would also hold this process's size at
// the fork, which the kernel carries over the exec.
double child_peak_bytes(const std::string& recording_arg) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string flag = "--review-child=" + recording_arg;
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(flag.c_str()), nullptr};
    ::execv(self.c_str(), argv);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::strtod(said.c_str(), nullptr) * 1024.0;  // kilobytes
}

// VmHWM of this process, in kilobytes.
long peak_kib() {
  long kib = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
  }
  return kib;
}

double median_peak(const std::string& recording_arg) {
  std::vector<double> peaks;
  for (int run = 0; run < 5; ++run) peaks.push_back(child_peak_bytes(recording_arg));
  std::sort(peaks.begin(), peaks.end());
  return peaks[peaks.size() / 2];
}

void BM_ReviewPeakMemory(benchmark::State& state) {
  const int hours = static_cast<int>(state.range(0));
  const fs::path path = recording(hours);
  double peak = 0, baseline = 0;
  for (auto _ : state) {
    peak = median_peak(path.string());
    baseline = median_peak("");
  }
  if (peak < 0 || baseline < 0) {
    state.SkipWithError("the child process failed");
    return;
  }
  const double stored = sample_bytes(hours);
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["baseline_MB"] = baseline / 1e6;
  state.counters["samples_MB"] = stored / 1e6;
  state.counters["x_samples"] = peak / stored;
  state.counters["x_samples_added"] = (peak - baseline) / stored;
}
BENCHMARK(BM_ReviewPeakMemory)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The child of BM_ReviewPeakMemory: opens, finishes and draws the review of `path` (none:
// only the application), then ends.
int review_child(const char* path) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "bench_gui_review";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  if (*path == '\0') {
    std::printf("%ld\n", peak_kib());
    return 0;
  }
  auto opened = review::open_review(path);
  if (!opened) return 1;
  gui::ReviewWindow window(nullptr, std::move(*opened.value));
  gui::attach_artifact_layer(&window);
  window.resize(1600, 1000);
  window.show();
  draw(window.traces());
  window.finish_reading();
  draw(window.traces());
  draw(window.listing()->text());
  std::printf("%ld\n", peak_kib());
  return 0;
}

template <class Act>
void redraw_bench(benchmark::State& state, Act act) {
  gui::ReviewWindow& w = open_window();
  int i = 0;
  for (auto _ : state) {
    act(w, i++);
    draw(w.traces());
  }
}

void BM_ReviewPageTurn(benchmark::State& state) {
  redraw_bench(
      state, [](gui::ReviewWindow& w, int i) { press(w.traces(), i % 100 < 50 ? Qt::Key_PageDown : Qt::Key_PageUp); });
}
BENCHMARK(BM_ReviewPageTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReviewScroll(benchmark::State& state) {
  redraw_bench(state,
               [](gui::ReviewWindow& w, int i) { press(w.traces(), i % 200 < 100 ? Qt::Key_Right : Qt::Key_Left); });
}
BENCHMARK(BM_ReviewScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: 16 QCustomPlot graphs in bands, each page's 2,560 samples per channel set
// and replotted, as a browser built on QCustomPlot alone turns a page.
void BM_PlainQCustomPlotPageTurn(benchmark::State& state) {
  const gui::ReviewWindow& w = open_window();
  const review::ReviewRecording& r = w.recording();
  QCustomPlot plot;
  plot.resize(1200, 800);
  std::vector<QCPGraph*> graphs;
  for (std::size_t c = 0; c < r.channels.size(); ++c) graphs.push_back(plot.addGraph());
  plot.yAxis->setRange(-200.0 * static_cast<double>(r.channels.size()), 200);
  constexpr std::size_t kPage = 2560;
  const std::size_t pages = r.timeline.length / kPage;
  QVector<double> keys(kPage), values(kPage);
  std::size_t page = 0;
  for (auto _ : state) {
    const std::size_t first = (page++ % pages) * kPage;
    for (std::size_t c = 0; c < graphs.size(); ++c) {
      for (std::size_t i = 0; i < kPage; ++i) {
        keys[static_cast<qsizetype>(i)] = static_cast<double>(first + i);
        values[static_cast<qsizetype>(i)] = r.channels[c]->value(first + i) - 400.0 * static_cast<double>(c);
      }
      graphs[c]->setData(keys, values, true);
    }
    plot.xAxis->setRange(static_cast<double>(first), static_cast<double>(first + kPage));
    plot.replot(QCustomPlot::rpImmediateRefresh);
    draw(&plot);
  }
}
BENCHMARK(BM_PlainQCustomPlotPageTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zoom walks the widths from 1 s up to the whole hour and back: the whole page holds every
// one of the million records.
void BM_ReviewZoom(benchmark::State& state) {
  redraw_bench(state, [](gui::ReviewWindow& w, int i) {
    press(w.traces(), i % 24 < 12 ? Qt::Key_BracketRight : Qt::Key_BracketLeft);
  });
}
BENCHMARK(BM_ReviewZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReviewWholeRecording(benchmark::State& state) {
  gui::ReviewWindow& w = open_window();
  w.traces()->set_page({0, static_cast<double>(samples_of(1))});
  for (auto _ : state) draw(w.traces());
  w.traces()->set_page({0, 2560});
}
BENCHMARK(BM_ReviewWholeRecording)->Unit(benchmark::kMillisecond)->UseRealTime();

// A listing line chosen far from the page: the traces move there and both panes redraw.
void BM_ReviewListingClick(benchmark::State& state) {
  gui::ReviewWindow& w = open_window();
  const auto lines = static_cast<std::uint32_t>(w.listing()->shown_lines().size());
  std::uint32_t step = 0;
  for (auto _ : state) {
    step = (step + 104729) % std::max<std::uint32_t>(1, lines - 1);
    w.listing()->select_line(step);
    draw(w.traces());
    draw(w.listing()->text());
  }
}
BENCHMARK(BM_ReviewListingClick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kChild = "--review-child=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kChild)) return review_child(argv[1] + kChild.size());
  return pravex::bench::run_gui_benchmarks(argc, argv, [] {
    shared_window().reset();
    remove_passing_fixtures();
  });
}
