#pragma once
// The charts as the tool's own modes and as windows other windows open.
//
//   pravex --chart FILE [--save OUT]                         run_session_chart
//   pravex --install-dir DIR --progress CODE [--protocol CLASS] [--brain] [--save OUT]
//                                                            run_progress_chart
//
// With a picture to save nothing is shown: the chart is written (PNG, SVG or PDF by the
// extension) and the exit status is 0, or 1 with the cause on `err`.  Without, the chart
// window is shown until it is closed (exit 0), or the cause of a failure is shown and
// written to `err` (exit 1).

#include <QWidget>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "gui/charts/chart_services.hpp"

namespace pravex::gui::charts {

int run_session_chart(const std::filesystem::path& recording, const std::optional<std::filesystem::path>& save,
                      std::ostream& err, const ChartServices& services = {});
// `protocol`: the class shown first (empty: the latest session's); one the client has no
// sessions of is refused, naming those it has.
// `brain`: open on the Brain view.
int run_progress_chart(const std::filesystem::path& install_dir, const std::string& client, const std::string& protocol,
                       const std::optional<std::filesystem::path>& save, std::ostream& err, bool brain = false,
                       const ChartServices& services = {});

// Saving needs no screen: picks the offscreen platform unless one is chosen already.
// Call before the QApplication is made.
void prepare_for_saving();

// Adds the "Report…" button of the recording's session report under the chart (none when
// the services give no session report).
class ChartWindow;
void offer_session_report(ChartWindow& chart, const std::filesystem::path& recording, const ChartServices& services);

// The session chart of a recording over `parent`, until it is closed; a message box when
// the recording cannot be read.
void show_session_chart(QWidget* parent, const std::filesystem::path& recording, const ChartServices& services = {});
// Where a progress chart finds its recordings (RAWPATH), keeps their figures (RESULTSPATH;
// empty: nowhere, every recording is read each time) and reads the client's record.
struct ProgressPlaces {
  std::filesystem::path recordings;
  std::filesystem::path results;
  std::filesystem::path clients;  // DATAPATH: the client's record names the chart; empty: the folder's name
};
// The progress chart of client `client`, protocol class `protocol` first (empty: the
// latest session's), until it is closed; double-click opens a session's chart.  A message
// box when there is nothing to show; the recordings that could not be read are named in
// it after the chart closes.
void show_progress_chart(QWidget* parent, const ProgressPlaces& places, const std::string& client,
                         const std::string& protocol = {}, const ChartServices& services = {});

}  // namespace pravex::gui::charts
