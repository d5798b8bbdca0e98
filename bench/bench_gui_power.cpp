// The review's spectrum panel and spectrogram on a 60-minute, 16-channel, 256 Hz recording
// with 1,000,000 control records and three feedback streams' bands, offscreen.  Target: a
// page turn with the panel open (the page's 16 spectra, the traces and the panel redrawn)
// under 16 ms for a 10 s page.  The spectrogram of a channel (worked out in the background
// after opening) and the panel over the whole hour are measured beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <filesystem>
#include <memory>

#include "eeg_channels.hpp"
#include "gui/review/psd_panel.hpp"
#include "gui/review/review_window.hpp"
#include "gui_bench_main.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "review/page_psd.hpp"
#include "review/power_map.hpp"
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

// Made once per run and removed at its end.
const fs::path& recording() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "pravex-bench-spectrum-60min-16ch-1M.RAW";
    rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1).time_of_day(36000).client("BENCH", "Bench Client");
    bench::add_eeg_channels(b, kChannels, kSamples, [](std::size_t k) { return 8.0 + static_cast<double>(k % 6); });
    b.records_per_block(64);
    b.reserve_records(kRecords);
    const double bands[3][2] = {{12, 15}, {4, 7}, {15, 18}};
    for (unsigned s = 0; s < 3; ++s) {
      b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, s), 0, bands[s][0]);
      b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, s), 0, bands[s][1]);
    }
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 256, 0);
    const std::size_t rest = kRecords - 7;
    for (std::size_t i = 0; i < rest; ++i) {
      const auto t = static_cast<std::uint32_t>(static_cast<double>(i) / rest * (kSeconds - 1) * 256);
      if (i % 50 == 0)
        b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), t, 5 + (i / 50) % 7);
      else
        b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), t, 0);
    }
    b.write(p);
    return p;
  }();
  return path;
}

void draw(QWidget* w) {
  static QImage image;
  if (image.size() != w->size()) image = QImage(w->size(), QImage::Format_ARGB32_Premultiplied);
  w->render(&image);
}

struct Open {
  std::unique_ptr<gui::ReviewWindow> window;
  gui::SpectrumPanel* panel = nullptr;
};

Open& shared() {
  static Open open;
  if (!open.window) {
    auto loaded = review::load_review(recording());
    open.window = std::make_unique<gui::ReviewWindow>(nullptr, std::move(*loaded.value));
    open.panel = gui::attach_spectrum_panel(open.window.get());
    open.window->resize(1600, 1000);
    open.window->show();
    open.panel->toggle();
    draw(open.window->traces());
  }
  return open;
}

// PgDn / PgUp with the panel open: the page's spectra, the readout laid out, then the traces
// and the panel drawn.
void BM_SpectrumPageTurn(benchmark::State& state) {
  Open& o = shared();
  o.window->traces()->set_page({600 * 256.0, 10 * 256.0});
  int i = 0;
  for (auto _ : state) {
    QKeyEvent down(QEvent::KeyPress, i++ % 100 < 50 ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(o.window->traces(), &down);
    o.panel->refresh();
    QApplication::processEvents();  // the readout's new text laid out
    draw(o.window->traces());
    draw(o.panel->plot());
  }
}
BENCHMARK(BM_SpectrumPageTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The panel alone: the 16 spectra of a 10 s page and the plot drawn.
void BM_SpectrumUpdate(benchmark::State& state) {
  Open& o = shared();
  o.window->traces()->set_page({600 * 256.0, 10 * 256.0});
  for (auto _ : state) {
    o.panel->refresh();
    draw(o.panel->plot());
  }
}
BENCHMARK(BM_SpectrumUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The numbers alone: the 16 spectra of a 10 s page with the streams' bands.
void BM_SpectrumNumbers(benchmark::State& state) {
  Open& o = shared();
  const std::vector<review::StreamBandSettings> none;
  for (auto _ : state) benchmark::DoNotOptimize(review::page_spectrum(o.window->recording(), none, 600, 610));
}
BENCHMARK(BM_SpectrumNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plot alone, drawn again.
void BM_SpectrumDraw(benchmark::State& state) {
  Open& o = shared();
  o.window->traces()->set_page({600 * 256.0, 10 * 256.0});
  o.panel->refresh();
  for (auto _ : state) draw(o.panel->plot());
}
BENCHMARK(BM_SpectrumDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole hour on one page: 16 channels of 3,599 segments each.
void BM_SpectrumWholeHour(benchmark::State& state) {
  Open& o = shared();
  o.window->traces()->set_page({0, static_cast<double>(kSamples)});
  for (auto _ : state) {
    o.panel->refresh();
    draw(o.panel->plot());
  }
  o.window->traces()->set_page({0, 2560});
}
BENCHMARK(BM_SpectrumWholeHour)->Unit(benchmark::kMillisecond)->UseRealTime();

// One channel's spectrogram over the hour, as the worker thread makes it.
void BM_SpectrogramOfAChannel(benchmark::State& state) {
  Open& o = shared();
  const review::ReviewChannel& c = *o.window->recording().channels[0];
  std::vector<std::int16_t> samples(c.size());  // the worker's own copy
  c.samples.copy(0, c.size(), samples.data());
  for (auto _ : state) benchmark::DoNotOptimize(review::channel_spectrogram(samples, c.scale, 256, {}));
}
BENCHMARK(BM_SpectrogramOfAChannel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return pravex::bench::run_gui_benchmarks(argc, argv, [] {
    shared().window.reset();
    std::error_code ignored;
    fs::remove(recording(), ignored);
  });
}
