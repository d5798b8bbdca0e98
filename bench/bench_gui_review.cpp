// The review window on a 60-minute, 16-channel, 256 Hz recording (14.7 M samples) with
// 1,000,000 control records, offscreen.  Targets: read and first drawn under 1 s; a page
// turn, a scroll step, a zoom step and a listing click (each with its redraw) under 16 ms;
// memory under 3x the samples.  The traces come from the min/max pyramid and the markers
// at most one per pixel column, so no redraw follows the number of records.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>

#include "gui/review/review_window.hpp"
#include "gui_bench_main.hpp"
#include "review/review_recording.hpp"
#include "review_bench_recording.hpp"

namespace {

using namespace pravex;

using bench::kChannels;
using bench::kSamples;
using bench::recording;
using bench::resident_kib;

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

gui::ReviewWindow& open_window() {
  auto& window = shared_window();
  if (!window) {
    auto loaded = review::load_review(recording());
    window = std::make_unique<gui::ReviewWindow>(nullptr, std::move(*loaded.value));
    window->resize(1600, 1000);
    window->show();
    draw(window->traces());
  }
  return *window;
}

// Resident memory the open review adds, against the samples as stored (2 bytes each).
void BM_ReviewMemory(benchmark::State& state) {
  recording();
  for (auto _ : state) {
    const long before = resident_kib();
    auto loaded = review::load_review(recording());
    const long after = resident_kib();
    const double added = static_cast<double>(after - before) * 1024;
    const double stored = static_cast<double>(kChannels * kSamples * 2);
    state.counters["added_MB"] = added / 1e6;
    state.counters["x_stored_samples"] = added / stored;
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_ReviewMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ReviewOpen(benchmark::State& state) {
  recording();
  for (auto _ : state) {
    auto loaded = review::load_review(recording());
    if (!loaded) {
      state.SkipWithError(loaded.outcome.message().c_str());
      return;
    }
    gui::ReviewWindow window(nullptr, std::move(*loaded.value));
    window.resize(1600, 1000);
    window.show();
    draw(window.traces());
    draw(window.listing()->text());
  }
}
BENCHMARK(BM_ReviewOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
  w.traces()->set_page({0, static_cast<double>(kSamples)});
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
  return pravex::bench::run_gui_benchmarks(argc, argv, [] { shared_window().reset(); });
}
