// The range window on a 4-channel, 60-minute, 256 Hz recording (3.7 M samples), offscreen.
// Targets: window built and first drawn, traces read included, under 1 s (warm cache); a
// slider move (re-range and redraw) under 30 ms; a mouse move (cross-hair, text marks,
// redraw) under 16 ms.  The traces are drawn from a min/max per pixel column (see
// trace_columns.hpp), so the redraw cost follows the graph's width, not the recording.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <cmath>
#include <filesystem>
#include <memory>

#include "eeg_channels.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "gui_bench_main.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex;

constexpr std::size_t kChannels = 4;
constexpr std::size_t kSamples = 60 * 60 * 256;

// EEG-like traces and a session's worth of events: a feedback period every 4 minutes,
// a mark and a text mark in each.
const fs::path& recording() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "pravex-bench-range-60min.RAW";
    rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1).time_of_day(36000);
    bench::add_eeg_channels(b, kChannels, kSamples, [](std::size_t k) { return 10.0 + static_cast<double>(k); });
    b.records_per_block(48);
    for (std::uint32_t minute = 1; minute + 3 < 60; minute += 4) {
      const std::uint32_t at = minute * 60 * 256;
      b.number_record(0xF100, at, 0);
      b.number_record(0xF120, at + 40 * 256, 0);
      b.text_record(0xF130, at + 80 * 256, "eyes closed");
      b.number_record(0xF110, at + 180 * 256, 0);
    }
    b.write(p);
    return p;
  }();
  return path;
}

struct OpenWindow {
  gui::TraceData data;
  std::unique_ptr<gui::RangeWindow> window;
};

std::unique_ptr<OpenWindow> open_window(gui::RootWindow& root) {
  auto open = std::make_unique<OpenWindow>();
  const auto file = rawfile::open_recording(recording());
  if (!file) return nullptr;
  const auto info = rawfile::rawinfofd(file->bytes());
  if (!info) return nullptr;
  open->data = gui::detail::getdata(file->bytes());
  open->window = std::make_unique<gui::RangeWindow>(recording(), *info, &root, nullptr, &open->data, 0);
  open->window->plot()->repaint();
  return open;
}

void BM_RangeWindowBuildAndFirstDraw(benchmark::State& state) {
  gui::RootWindow root;
  open_window(root);  // warms the file cache and the fonts
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto open = open_window(root);
    const qint64 took = clock.nsecsElapsed();
    if (!open || open->window->traces().size() != kChannels) {
      state.SkipWithError("window not built with every trace");
      break;
    }
    state.SetIterationTime(static_cast<double>(took) / 1e9);
  }
}
BENCHMARK(BM_RangeWindowBuildAndFirstDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Panning a quarter-width view, then zooming the whole recording: each step a re-range,
// new columns for the four traces and a full redraw.
void BM_RangeSliderMove(benchmark::State& state) {
  gui::RootWindow root;
  auto open = open_window(root);
  if (!open) {
    state.SkipWithError("no window");
    return;
  }
  gui::RangeWindow& w = *open->window;
  const bool zoom = state.range(0) == 1;
  if (!zoom) w.width_slider()->setValue(25);
  int step = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    ++step;
    if (zoom) {
      w.width_slider()->setValue(100 - step % 100);
    } else {
      w.start_slider()->setValue(step % 76);
    }
    w.plot()->repaint();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_RangeSliderMove)->Arg(0)->Arg(1)->ArgName("zoom")->UseManualTime()->Unit(benchmark::kMillisecond);

// The mouse sweeping over the whole recording in view.
void BM_RangeMouseMove(benchmark::State& state) {
  gui::RootWindow root;
  auto open = open_window(root);
  if (!open) {
    state.SkipWithError("no window");
    return;
  }
  gui::RangeWindow& w = *open->window;
  QCustomPlot* plot = w.plot();
  const int width = plot->width();
  const double y = plot->axisRect()->center().y();
  int step = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const QPointF at((step * 7) % width, y);
    ++step;
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    plot->repaint();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    if (std::abs(w.crosshair()->start->coords().x() - plot->xAxis->pixelToCoord(at.x())) > 1e-6) {
      state.SkipWithError("the cross-hair did not follow the mouse");
      break;
    }
  }
}
BENCHMARK(BM_RangeMouseMove)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return pravex::bench::run_gui_benchmarks(argc, argv); }
