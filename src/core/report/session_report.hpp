#pragma once
// The session report of one recording: who and what (client, date, protocol class, sites,
// recording), the summary's figures for that recording, each feedback stream, the
// spectral figures and baselines, the session chart and the feedback time's spectra, the
// marks, the artifacts left out and the clinician's note, with the figures' CSV attached.
// Every number is the summary command's text for the same recording: the figures come
// from analysis::summarize_one with the same choice of artifacts.
//
//   SessionReportRequest r{"/x/AB123/SMR/24032501.RAW", {}, "Calm session.", false, "2027-01-04"};
//   auto made = session_report(r);
//   if (!made) std::cerr << made.outcome.message() << '\n';
//   made->document;     // laid out by the GUI; made->session / brain / spectra feed its charts

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/brain_figures.hpp"
#include "analysis/summary_text.hpp"
#include "artifacts/artifact_span.hpp"
#include "common/outcome.hpp"
#include "report/report_document.hpp"
#include "session/session_figures.hpp"

namespace pravex::report {

// The protocol class of a recording that lies in no client's folder: its folder's name is
// only where the file was put.
inline constexpr std::string_view kNotInClientFolder = "- (the recording is not in a client's folder)";

struct SessionReportRequest {
  std::filesystem::path recording;
  // The installation whose .review file holds the recording's artifacts; empty: the one
  // holding the recording (as `pravex-cli summary FILE` takes them).
  std::filesystem::path install_dir;
  std::string note;        // UTF-8; may be empty
  bool anonymize = false;  // the client's code and name nowhere in the report
  std::string date;        // the report's date, "YYYY-MM-DD"
};

struct SessionReport {
  Document document;
  analysis::SessionSummary summary;
  session::Session session;  // anonymized: no code or name
  std::vector<analysis::ChannelSpectrum> spectra;
  std::vector<artifacts::ArtifactSpan> excluded;
  std::string client;               // the code from the header: the report's folder, even when anonymized
  std::vector<std::string> hidden;  // UTF-8 texts an anonymized report must not hold
  std::string protocol_class;       // the class folder's name ("BetaSMR"), or kNotInClientFolder
  std::vector<std::string> sites;   // UTF-8
};

// Fails when the recording or its .review file cannot be read (as the summary does).
common::Checked<SessionReport> session_report(const SessionReportRequest& request);

// The same figures with another note or choice of anonymizing: the document made again
// and, when anonymized, the session's code, name and path cleared for the chart.
SessionReport with_choices(const SessionReport& made, const SessionReportRequest& request);

}  // namespace pravex::report
