// Reports written as PDF offscreen, from the recordings to the file.  Targets: the session
// report of a demo session (figures, spectra, charts, pages, attachment) in under 1 s; the
// progress report of a client with 50 sessions in under 3 s.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "demo/demo.hpp"
#include "gui/report/report_output.hpp"
#include "gui_bench_main.hpp"
#include "report/progress_report.hpp"
#include "report/session_report.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex::gui::report;

// The static is filled on the first call, so the directory is created once and every later call
// returns the same path. The process id in the name keeps two runs at the same time out of each
// other's files.
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("pravex-bench-reports-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Whichever benchmark runs first builds the demo; later calls find the directory and reuse it. It
// is called before the timing loops, so building the demo is not measured.
bool demo_ready() {
  const fs::path demo = folder() / "demo";
  return fs::exists(demo) || pravex::demo::make_demo_installation(demo, 1);
}

void BM_SessionReportOfADemoSessionToPdf(benchmark::State& state) {
  if (!demo_ready()) {
    state.SkipWithError("no demo installation");
    return;
  }
  const fs::path recording = folder() / "demo/CLIENTS/RPATEL/SMR/24032501.RAW";
  for (auto _ : state) {
    auto made = pravex::report::session_report({recording, {}, "A note.", false, "2027-01-04"});
    if (!made) {
      state.SkipWithError("the demo session cannot be read");
      return;
    }
    // The charts hold pointers into `made`, which must therefore outlive the write below. The null
    // entries are the progress data, which this report does not have.
    const ReportCharts charts{&made->session, made->summary.brain, &made->spectra, nullptr, nullptr, {}};
    if (!write_report_pdf(made->document, charts, folder() / "session.pdf")) state.SkipWithError("cannot write");
  }
}
BENCHMARK(BM_SessionReportOfADemoSessionToPdf)->Unit(benchmark::kMillisecond);

// A client of 50 sessions: the demo's recordings of one client linked under new names.
fs::path fifty_sessions() {
  const fs::path clients = folder() / "demo/CLIENTS";
  const fs::path target = clients / "FIFTY" / "SMR";
  // The library may call a benchmark function several times while it settles the iteration count,
  // and linking onto an existing name would throw.
  if (fs::exists(target)) return clients;
  fs::create_directories(target);
  std::vector<fs::path> sources;
  for (const auto& e : fs::recursive_directory_iterator(clients / "JDOE"))
    if (e.path().extension() == ".RAW") sources.push_back(e.path());
  // The sources are used in rotation: with 3 recordings, i = 3 links the first one again as
  // 30000003.RAW. Without any, the loop condition stops before the modulo by zero.
  for (int i = 0; i < 50 && !sources.empty(); ++i)
    fs::create_hard_link(sources[static_cast<std::size_t>(i) % sources.size()],
                         target / (std::to_string(30000000 + i) + ".RAW"));
  return clients;
}

void BM_ProgressReportOf50SessionsToPdf(benchmark::State& state) {
  if (!demo_ready()) {
    state.SkipWithError("no demo installation");
    return;
  }
  const fs::path clients = fifty_sessions();
  for (auto _ : state) {
    auto made = pravex::report::progress_report({clients, folder() / "demo", "FIFTY", "", "", false, "2027-01-04", 0});
    // A client with fewer readable sessions would give a flattering time, so any count but 50 ends
    // the benchmark with an error.
    if (!made || made->sessions.size() != 50) {
      state.SkipWithError("the 50 sessions cannot be read");
      return;
    }
    const ReportCharts charts{nullptr, std::nullopt, nullptr, &made->progress, &made->protocols, "FIFTY"};
    if (!write_report_pdf(made->document, charts, folder() / "progress.pdf")) state.SkipWithError("cannot write");
  }
}
BENCHMARK(BM_ProgressReportOf50SessionsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The demo, the links and both PDFs lie under this one folder, so removing it clears them all.
  return pravex::bench::run_gui_benchmarks(argc, argv, [] { fs::remove_all(folder()); });
}
