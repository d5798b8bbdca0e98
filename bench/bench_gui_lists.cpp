// How long the selection lists take to appear, offscreen: the client list of 5,000 clients
// (from an existing index) and the recording list of 200 recordings (warm cache).  Each
// iteration runs the real selection call and stops the clock at the first paint of the
// list, then closes the dialog.  Targets: clients under 200 ms, recordings under 400 ms.
// The fixtures are generated once into cached folders under the temporary folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui_bench_main.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_list.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex;

constexpr std::size_t kClients = 5000;
constexpr std::size_t kRecordings = 200;

// Stops the clock at the first paint of a list dialog's lines and closes the dialog.
class FirstPaint : public QObject {
 public:
  FirstPaint() { qApp->installEventFilter(this); }
  ~FirstPaint() override { qApp->removeEventFilter(this); }

  void start() {
    painted_ = false;
    clock_.start();
    // A dialog that never paints must not hang the benchmark.
    QTimer::singleShot(10000, qApp, [] {
      if (auto* d = qobject_cast<gui::ListDialog*>(QApplication::activeModalWidget())) d->reject();
    });
  }
  bool painted() const { return painted_; }
  int lines() const { return lines_; }
  double seconds() const { return static_cast<double>(elapsed_ns_) / 1e9; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      auto* dialog = qobject_cast<gui::ListDialog*>(w->window());
      if (dialog != nullptr && w->parentWidget() == dialog->list()) {
        painted_ = true;
        lines_ = dialog->list()->count();
        // The list's paint runs after this filter; count it in by ending the wait afterwards.
        QPointer<gui::ListDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [this, guard] {
          elapsed_ns_ = clock_.nsecsElapsed();
          if (guard) guard->reject();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer clock_;
  qint64 elapsed_ns_ = 0;
  bool painted_ = false;
  int lines_ = 0;
};

fs::path cache_root(const std::string& name) { return fs::temp_directory_path() / ("pravex-bench-gui-" + name); }

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// 5,000 client folders with records, one or two classes each, and the index built.
const config::Edict& clients_installation() {
  static const config::Edict edict = [] {
    const fs::path root = cache_root("clients-" + std::to_string(kClients));
    config::Edict e = config::default_edict(root);
    if (!fs::exists(root / "complete")) {
      fs::remove_all(root);
      for (std::size_t i = 0; i < kClients; ++i) {
        const std::string code = "C" + std::to_string(100000 + i);
        config::ConfigDict d;
        d.set("client.clientid", code);
        d.set("client.fullname", "Client Number " + std::to_string(i));
        d.set("client.xguid", "G" + std::to_string(1000000000 + i) + "XXXXXXXXXXX");
        write_text(e.DATAPATH / code / "CLIENT", config::ConfigText(d));
        write_text(e.DATAPATH / code / "SMR" / "Stages.5", "stage");
        if (i % 3 == 0) write_text(e.DATAPATH / code / "AT" / "Stages.5", "stage");
      }
      std::ofstream(root / "complete") << "ok\n";
    }
    clients::NewClientIndexNeeded(nullptr, e, 1);
    return e;
  }();
  return edict;
}

// 200 recordings of 30 minutes, 2 channels at 256 Hz, with a few control records each.
const config::Edict& recordings_installation() {
  static const config::Edict edict = [] {
    const fs::path root = cache_root("recordings-" + std::to_string(kRecordings));
    config::Edict e = config::default_edict(root);
    if (!fs::exists(root / "complete")) {
      fs::remove_all(root);
      const std::size_t samples = 30 * 60 * 256;
      std::vector<std::int16_t> data(samples);
      for (std::size_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
      for (std::size_t r = 0; r < kRecordings; ++r) {
        rawfile::RecordingBuilder b(110);
        b.rate(256).client("BENCH", "Bench Client").date(2024, 1 + static_cast<unsigned>(r % 12), 1 + r % 28);
        b.time_of_day(static_cast<std::uint32_t>(36000 + r * 60));
        for (int k = 0; k < 2; ++k) b.channel_samples(b.add_channel(), data, 256);
        b.text_record(0x4000, 0, "C3-A1").text_record(0x4001, 0, "C4-A2");
        b.text_record(0xF130, 5000, "first mark");
        for (std::uint32_t t = 0; t < 30 * 60 * 256; t += 60 * 256) b.number_record(0xF0F0, t, 0);
        fs::create_directories(e.RAWPATH / "BENCH" / "SMR");
        b.write(e.RAWPATH / "BENCH" / "SMR" / (std::to_string(1000 + r) + ".RAW"));
      }
      std::ofstream(root / "complete") << "ok\n";
    }
    return e;
  }();
  return edict;
}

void BM_ClientListShown(benchmark::State& state) {
  const config::Edict& edict = clients_installation();
  gui::RootWindow root;
  FirstPaint probe;
  for (auto _ : state) {
    probe.start();
    auto chosen = gui::SelectClient(&root, true, &edict, true);
    benchmark::DoNotOptimize(chosen);
    if (!probe.painted()) {
      state.SkipWithError("the client list was never painted");
      break;
    }
    state.SetIterationTime(probe.seconds());
  }
  state.counters["lines"] = probe.lines();
}
BENCHMARK(BM_ClientListShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RecordingListShown(benchmark::State& state) {
  const config::Edict& edict = recordings_installation();
  gui::RootWindow root;
  FirstPaint probe;
  // Warm the file cache once before timing.
  probe.start();
  gui::SelectFile(&root, "raw", edict, edict.RAWPATH / "BENCH", std::nullopt, "Select file to replay", 0, 1);
  for (auto _ : state) {
    probe.start();
    auto chosen =
        gui::SelectFile(&root, "raw", edict, edict.RAWPATH / "BENCH", std::nullopt, "Select file to replay", 0, 1);
    benchmark::DoNotOptimize(chosen);
    if (!probe.painted()) {
      state.SkipWithError("the recording list was never painted");
      break;
    }
    state.SetIterationTime(probe.seconds());
  }
  state.counters["lines"] = probe.lines();
}
BENCHMARK(BM_RecordingListShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The dialog's share of the above: the 200 listing lines shown in SelDlg, without the scan.
void BM_RecordingDialogShown(benchmark::State& state) {
  const config::Edict& edict = recordings_installation();
  const rawfile::RawList listing = rawfile::rawlist(edict.RAWPATH / "BENCH");
  gui::RootWindow root;
  FirstPaint probe;
  for (auto _ : state) {
    probe.start();
    gui::SelDlg dialog(&root, "Select file to replay", listing.lines, &edict, 0, 1);
    dialog.Activate();
    if (!probe.painted()) {
      state.SkipWithError("the recording list was never painted");
      break;
    }
    state.SetIterationTime(probe.seconds());
  }
  state.counters["lines"] = probe.lines();
}
BENCHMARK(BM_RecordingDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return pravex::bench::run_gui_benchmarks(argc, argv, [] { pravex::clients::ResetEdict(); });
}
