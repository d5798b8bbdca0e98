#pragma once
// The session figures written out: JSON (an array of objects, one per recording), CSV
// (RFC 4180, one row per recording with the scalar figures; each stream's thresholds as
// threshold<s>_first, _last, _min, _max) and an aligned text table with the CSV's columns.
// A figure that has no value is null in JSON, an empty field in CSV and "-" in the table.
//
//   std::cout << figures_table(sessions);
//   write(out, figures_csv(sessions));

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "session/session_figures.hpp"

namespace pravex::session {

// Columns that other figures add after the session's own (the EEG's band figures): one
// value per session, in the order of `sessions`.
struct ExtraColumns {
  std::vector<std::string> leading_names;              // text columns before "file" (a client's code)
  std::vector<std::vector<std::string>> leading_rows;  // leading_rows[i][j]: session i, column j
  std::vector<std::string> names;
  std::vector<std::vector<std::optional<double>>> rows;  // rows[i][j]: session i, column j
};

std::string figures_json(std::span<const SessionFigures> sessions);
std::string figures_csv(std::span<const SessionFigures> sessions, const ExtraColumns& extra = {});
std::string figures_table(std::span<const SessionFigures> sessions, const ExtraColumns& extra = {});

// The table's columns as cells: the CSV's names and, per session, the texts the table
// shows ("-" for a figure without a value).  Reports lay these out themselves.
struct ShownColumns {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
};
ShownColumns figures_shown(std::span<const SessionFigures> sessions, const ExtraColumns& extra = {});

// A figure for people: at most two decimals, trailing zeros dropped ("12.5", "2400").
std::string figure_text(double value);

}  // namespace pravex::session
