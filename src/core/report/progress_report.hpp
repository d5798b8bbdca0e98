#pragma once
// The progress report of a client: the progress charts (rewards and brain views), one
// table row per session, and each figure's trend in plain words ("stream 1 (12–15 Hz, C4)
// band amplitude rose 0.12 µV per session over 14 sessions, 95 % interval 0.05–0.19").
// The figures are the summary command's for `--client CODE`, the trends its `--trend`.
//
//   ProgressReportRequest r{env.RAWPATH, install_dir, "AB123", "2026-10-01", "", false, "2027-01-04"};
//   auto made = progress_report(r);        // fails without a client or without sessions
//   made->document; made->summaries.sessions; made->left_out;

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/progress_figures.hpp"
#include "analysis/session_summaries.hpp"
#include "common/outcome.hpp"
#include "report/report_document.hpp"

namespace pravex::report {

struct ProgressReportRequest {
  std::filesystem::path recordings;   // RAWPATH
  std::filesystem::path install_dir;  // whose .review files hold the artifacts
  std::string client;
  std::string from, to;  // "YYYY-MM-DD", both days included; empty: no bound
  bool anonymize = false;
  std::string date;  // the report's date
  unsigned workers = 0;
};

struct ProgressReport {
  Document document;
  std::vector<analysis::SessionSummary> sessions;  // in the report, by start time
  std::vector<analysis::FigureTrend> trends;
  // The progress chart's sessions (every class) and the classes, each drawn on its own.
  std::vector<analysis::ProgressSession> progress;
  std::vector<std::string> protocols;
  std::vector<common::Outcome> left_out;  // recordings that could not be read, each naming its file
  std::vector<std::string> hidden;
};

// Whether a session that started at `start` ("YYYY-MM-DDTHH:MM:SS") lies in [from, to];
// one without a date lies in the range only when the range has no bounds.
bool within_days(const std::optional<std::string>& start, const std::string& from, const std::string& to);

common::Checked<ProgressReport> progress_report(const ProgressReportRequest& request);

// The document alone, from summaries already made.
Document progress_document(const ProgressReport& made, const ProgressReportRequest& request);

}  // namespace pravex::report
