// The review's display filters and band strip on a 60-minute, 16-channel, 256 Hz recording
// with 1,000,000 control records, offscreen.  Targets: the whole recording filtered
// (HP 1 Hz, LP 40 Hz, notch 50 Hz, all 16 channels) under 0.25 s on 2 threads; with the
// filters on, a page turn, a scroll step and a zoom step (each with its redraw) under
// 16 ms; the band strip's redraw (three streams, a window a second over the hour) under
// 16 ms; the filtered traces held in no more memory than the raw ones (16-bit steps with a
// scale and a pyramid of their own: counters "filtered_MB" and "raw_MB").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <memory>

#include "gui/review/band_strip.hpp"
#include "gui/review/review_window.hpp"
#include "gui_bench_main.hpp"
#include "review/filtered_traces.hpp"
#include "review/review_recording.hpp"
#include "review_bench_recording.hpp"

namespace {

using namespace pravex;

review::DisplayFilters usual_filters() {
  review::DisplayFilters f;
  f.cutoffs.highpass = 1.0;
  f.cutoffs.lowpass = 40.0;
  f.cutoffs.notch = 50.0;
  return f;
}

const review::ReviewRecording& loaded() {
  static const review::ReviewRecording r = [] {
    auto l = review::load_review(bench::recording(1));
    return std::move(*l.value);
  }();
  return r;
}

void BM_FilterWholeRecording(benchmark::State& state) {
  const review::ReviewRecording& r = loaded();
  const auto threads = static_cast<unsigned>(state.range(0));
  std::size_t filtered_bytes = 0;
  for (auto _ : state) {
    auto done = review::filter_traces(r, usual_filters(), threads, {});
    filtered_bytes = 0;
    for (const auto& c : done->channels) filtered_bytes += c ? c->bytes() : 0;
    benchmark::DoNotOptimize(done);
  }
  std::size_t raw_bytes = 0;
  for (const auto& c : r.channels) raw_bytes += c->samples.size() * sizeof(std::int16_t) + c->samples.size() / 16 * 16;
  state.counters["filtered_MB"] = static_cast<double>(filtered_bytes) / 1e6;
  state.counters["raw_MB"] = static_cast<double>(raw_bytes) / 1e6;
}
BENCHMARK(BM_FilterWholeRecording)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The window with every channel filtered as the filters' layer leaves it.
gui::ReviewWindow& filtered_window() {
  auto& window = shared_window();
  if (!window) {
    auto l = review::load_review(bench::recording(1));
    window = std::make_unique<gui::ReviewWindow>(nullptr, std::move(*l.value));
    window->resize(1600, 1000);
    window->show();
    auto done = review::filter_traces(window->recording(), usual_filters(), 0, {});
    window->traces()->set_filtered(std::make_shared<review::FilteredTraces>(std::move(*done)),
                                   QStringLiteral("HP 1 Hz \u00b7 LP 40 Hz \u00b7 N 50"));
    draw(window->traces());
  }
  return *window;
}

template <class Act>
void redraw_bench(benchmark::State& state, Act act) {
  gui::ReviewWindow& w = filtered_window();
  int i = 0;
  for (auto _ : state) {
    act(w, i++);
    draw(w.traces());
  }
}

void BM_FilteredPageTurn(benchmark::State& state) {
  redraw_bench(
      state, [](gui::ReviewWindow& w, int i) { press(w.traces(), i % 100 < 50 ? Qt::Key_PageDown : Qt::Key_PageUp); });
}
BENCHMARK(BM_FilteredPageTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilteredScroll(benchmark::State& state) {
  redraw_bench(state,
               [](gui::ReviewWindow& w, int i) { press(w.traces(), i % 200 < 100 ? Qt::Key_Right : Qt::Key_Left); });
}
BENCHMARK(BM_FilteredScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilteredZoom(benchmark::State& state) {
  redraw_bench(state, [](gui::ReviewWindow& w, int i) {
    press(w.traces(), i % 24 < 12 ? Qt::Key_BracketRight : Qt::Key_BracketLeft);
  });
}
BENCHMARK(BM_FilteredZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three streams with a window a second over the hour, thresholds stepping every minute.
std::shared_ptr<signal::RecordingBands> hour_of_bands() {
  auto bands = std::make_shared<signal::RecordingBands>();
  for (unsigned stream = 0; stream < 3; ++stream) {
    signal::StreamBands s;
    s.stream = stream;
    s.channel = stream;
    s.rate = 256;
    for (std::size_t i = 0; i + 2 < 3600; ++i) {
      const double t = static_cast<double>(i) + 1.0;
      s.times.push_back(t);
      s.low.push_back(12);
      s.high.push_back(15);
      const double amplitude = 4 + 2 * std::sin(t / 7.0 + stream);
      const double threshold = 4 + static_cast<double>((i / 60) % 3) * 0.5;
      s.amplitude.emplace_back(amplitude);
      s.threshold.emplace_back(threshold);
      s.above.emplace_back(amplitude > threshold);
      s.in_feedback.push_back(true);
      s.excluded.push_back(false);
    }
    bands->streams.push_back(std::move(s));
  }
  return bands;
}

void BM_BandStripRedraw(benchmark::State& state) {
  gui::ReviewWindow& w = filtered_window();
  static gui::BandStrip* strip = [&] {
    auto* s = new gui::BandStrip(&w);
    w.add_strip(s);
    s->set_bands(hour_of_bands());
    return s;
  }();
  // 0: a 10 s page turned; 1: the whole hour on the page.
  if (state.range(0) == 1) w.traces()->set_page({0, static_cast<double>(bench::samples_of(1))});
  int i = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) press(w.traces(), i++ % 100 < 50 ? Qt::Key_PageDown : Qt::Key_PageUp);
    draw(strip);
  }
  w.traces()->set_page({0, 2560});
}
BENCHMARK(BM_BandStripRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return pravex::bench::run_gui_benchmarks(argc, argv, [] { shared_window().reset(); });
}
