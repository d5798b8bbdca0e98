#pragma once
// The small texts every report shares: figures' names as people read them, times, dates
// and the tables of spectral figures, so the session and progress reports say things the
// same way.

#include <optional>
#include <string>
#include <vector>

#include "analysis/brain_figures.hpp"
#include "report/report_document.hpp"

namespace pravex::report {

// "rewards_per_minute" -> "Rewards per feedback minute"; a name it does not know is given
// with its underscores as blanks ("band2 mean" for a stream's column stays readable).
std::string figure_words(const std::string& column);

// "2027-01-04 10:06" of "2027-01-04T10:06:16"; "unknown" without a start.
std::string start_text(const std::optional<std::string>& start);

// A figure or "-" (the summary table's texts).
std::string optional_text(const std::optional<double>& value);

// The classic band amplitudes, the theta/beta ratio and the segments, one row per channel.
Table spectral_table(const std::vector<analysis::SpectralFigures>& channels);

}  // namespace pravex::report
