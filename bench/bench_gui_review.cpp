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

#include "eeg_channels.hpp"
#include "gui/review/review_window.hpp"
#include "gui_bench_main.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "review/review_recording.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

constexpr std::size_t kChannels = 16;
constexpr std::size_t kSeconds = 60 * 60;
constexpr std::size_t kSamples = kSeconds * 256;
constexpr std::size_t kRecords = 1'000'000;

// EEG-like traces; rewards several times a second, keys, threshold changes, a feedback
// period every four minutes with a text mark in it: a million control records in all.
const fs::path& recording() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "pravex-bench-review-60min-16ch-1M.RAW";
    if (fs::exists(p) && fs::file_size(p) > kChannels * kSamples * 2) return p;
    rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1).time_of_day(36000).client("BENCH", "Bench Client");
    bench::add_eeg_channels(b, kChannels, kSamples, [](std::size_t k) { return 8.0 + static_cast<double>(k % 6); });
    b.records_per_block(64);
    b.reserve_records(kRecords);
    std::size_t written = 0;
    for (std::uint32_t minute = 0; minute < 60; minute += 4) {
      const std::uint32_t at = minute * 60 * 256;
      b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), at + 256, 0);
      b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), at + 80 * 256, "eyes closed");
      b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), at + 200 * 256, 0);
      written += 3;
    }
    const std::size_t rest = kRecords - written;
    for (std::size_t i = 0; i < rest; ++i) {
      const auto t = static_cast<std::uint32_t>(static_cast<double>(i) / rest * (kSeconds - 1) * 256);
      if (i % 50 == 0) {
        b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), t, 5 + (i / 50) % 7);
      } else if (i % 20 == 0) {
        b.key_record(make_code(ActionGroup::event, ActionKind::key, 15), t, 113, 0);
      } else {
        b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), t, 0);
      }
    }
    b.write(p);
    return p;
  }();
  return path;
}

long resident_kib() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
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
