// The viewer on a listing of 1,000,000 action lines (about 54 MB of text), offscreen.
// Targets: the window opens and paints within 1 s; switching a filter toggle well under
// 1 s; scrolling a page, finding the next match and going to a time stay interactive
// (well under 50 ms each).  Counting the matches of a new search text is measured too.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <memory>
#include <string>

#include "actions/action_listing.hpp"
#include "gui/viewer/viewer.hpp"
#include "gui_bench_main.hpp"

namespace {

using namespace pravex;

constexpr std::uint32_t kLines = 1'000'000;

// A listing of the usual mix: settings, keys, rewards, runs, pauses and marks.
const std::string& big_listing() {
  static const std::string text = [] {
    std::string out;
    out.reserve(static_cast<std::size_t>(kLines) * 56);
    const actions::ActionText kinds[] = {
        {"reward", "", ""},
        {"Key", "F5", "Begin/pause feedback"},
        {"Threshold(1) ", "6.75", ""},
        {"Run", "", ""},
        {"reward", "", ""},
        {"Pause", "", ""},
        {"Mark ", "", "eyes closed"},
        {"Key", "S-F8", "Insert marker."},
    };
    for (std::uint32_t i = 0; i < kLines; ++i) actions::append_item_line(out, i * 16, kinds[i % 8]);
    return out;
  }();
  return text;
}

void paint_now(gui::ViewerWindow& viewer) {
  viewer.text()->viewport()->repaint();
  QApplication::processEvents();
}

void BM_ViewerOpens(benchmark::State& state) {
  const std::string& listing = big_listing();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    gui::ViewerWindow viewer(nullptr, listing, QStringLiteral("Actions in big.RAW"));
    viewer.show();
    paint_now(viewer);
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    viewer.hide();
  }
  state.counters["MB"] = static_cast<double>(listing.size()) / 1e6;
}
BENCHMARK(BM_ViewerOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

struct OpenViewer {
  OpenViewer() : viewer(std::make_unique<gui::ViewerWindow>(nullptr, big_listing())) {
    viewer->show();
    paint_now(*viewer);
  }
  std::unique_ptr<gui::ViewerWindow> viewer;
};

OpenViewer& open_viewer() {
  static OpenViewer open;
  return open;
}

void BM_ViewerScrollPage(benchmark::State& state) {
  auto& viewer = *open_viewer().viewer;
  QScrollBar* bar = viewer.text()->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    // Jumps far through the listing, as dragging the scroll bar does.
    bar->setValue(static_cast<int>((static_cast<long long>(step++) * 7919 * 97) % (bar->maximum() + 1)));
    paint_now(viewer);
  }
}
BENCHMARK(BM_ViewerScrollPage)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ViewerFindNext(benchmark::State& state) {
  auto& viewer = *open_viewer().viewer;
  viewer.find_bar()->open();
  viewer.find_bar()->field()->setText(QStringLiteral("EYES"));  // case-insensitive: every eighth line
  for (auto _ : state) {
    viewer.find_next();
    paint_now(viewer);
  }
  state.counters["matches"] = static_cast<double>(viewer.match_count());
}
BENCHMARK(BM_ViewerFindNext)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ViewerCountMatches(benchmark::State& state) {
  auto& viewer = *open_viewer().viewer;
  viewer.find_bar()->open();
  int n = 0;
  for (auto _ : state) {
    viewer.find_bar()->field()->setText(n++ % 2 ? QStringLiteral("marker") : QStringLiteral("marke"));
    paint_now(viewer);
  }
  state.counters["matches"] = static_cast<double>(viewer.match_count());
}
BENCHMARK(BM_ViewerCountMatches)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ViewerFilterToggle(benchmark::State& state) {
  auto& viewer = *open_viewer().viewer;
  QCheckBox* rewards = viewer.kind_toggle(actions::LineKind::reward);
  for (auto _ : state) {
    rewards->toggle();
    paint_now(viewer);
  }
}
BENCHMARK(BM_ViewerFilterToggle)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ViewerGoToTime(benchmark::State& state) {
  auto& viewer = *open_viewer().viewer;
  int n = 0;
  for (auto _ : state) {
    // Late times walk most of the listing.
    viewer.go_to_time(QStringLiteral("%1:00").arg(600 + (n++ % 7) * 200));
    paint_now(viewer);
  }
}
BENCHMARK(BM_ViewerGoToTime)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return pravex::bench::run_gui_benchmarks(argc, argv, [] { open_viewer().viewer.reset(); });
}
