#pragma once
// The session figures written out: JSON (an array of objects, one per recording), CSV
// (RFC 4180, one row per recording with the scalar figures; each stream's thresholds as
// threshold<s>_first, _last, _min, _max) and an aligned text table with the CSV's columns.
// A figure that has no value is null in JSON, an empty field in CSV and "-" in the table.
//
//   std::cout << figures_table(sessions);
//   write(out, figures_csv(sessions));

#include <span>
#include <string>

#include "session/session_figures.hpp"

namespace pravex::session {

std::string figures_json(std::span<const SessionFigures> sessions);
std::string figures_csv(std::span<const SessionFigures> sessions);
std::string figures_table(std::span<const SessionFigures> sessions);

// A figure for people: at most two decimals, trailing zeros dropped ("12.5", "2400").
std::string figure_text(double value);

}  // namespace pravex::session
