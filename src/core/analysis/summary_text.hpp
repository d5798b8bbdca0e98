#pragma once
// The summary command's output: each session's figures (session/figures_text.hpp) with
// the EEG's beside them.  JSON: an array, one object per recording, the session's figures
// and "bands", "spectral", "baselines", "excluded_seconds", "excluded_percent" (null where
// the EEG could not be read: "brain_error" says why).  CSV and the table: the session's
// columns, then band<s>_mean and band<s>_pct_above per stream, theta_beta_<n> per channel
// (n from 1) and excluded_pct.  With a client column first when the sessions come from
// several clients (`summary --all`).
//
//   std::vector<SessionSummary> all = ...;
//   std::cout << summary_csv(all);

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/brain_figures.hpp"
#include "analysis/trend.hpp"
#include "common/outcome.hpp"
#include "session/figures_text.hpp"
#include "session/session_figures.hpp"

namespace pravex::analysis {

struct SessionSummary {
  std::string client;  // empty unless several clients are summed up together
  session::SessionFigures figures;
  std::optional<BrainFigures> brain;
  std::string brain_error;  // why there are no brain figures
  // What the readers read past (rawfile/recording_warnings.hpp) and the session reader's
  // figures' own (a cut last block: they stop at the last whole block), each once.
  std::vector<common::Outcome> warnings;
};

std::string summary_json(std::span<const SessionSummary> sessions);
std::string summary_csv(std::span<const SessionSummary> sessions);
std::string summary_table(std::span<const SessionSummary> sessions);
// The table's cells, for reports that lay them out themselves.
session::ShownColumns summary_shown(std::span<const SessionSummary> sessions);

// One figure's trend across the sessions (in their order; time from their start dates).
struct FigureTrend {
  std::string figure;  // the CSV column, "band1_mean"
  std::string words;   // what a person calls it, "stream 1 (12-15 Hz, C4) amplitude"
  std::string unit;
  std::size_t sessions = 0;
  std::optional<Trend> trend;  // nothing with fewer than 3 sessions holding the figure
};
std::vector<FigureTrend> trends_of(std::span<const SessionSummary> sessions);

std::string trends_json(std::span<const SessionSummary> sessions, std::span<const FigureTrend> trends);
std::string trends_csv(std::span<const FigureTrend> trends);
// The aligned trend table and, below it, one sentence per stream's trained band.
std::string trends_table(std::span<const FigureTrend> trends);

}  // namespace pravex::analysis
