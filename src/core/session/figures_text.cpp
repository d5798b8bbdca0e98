/*
 * Renders session figures as JSON, CSV, an aligned table or plain cells. The last three share
 * columns_of, which builds one grid holding each value twice, exact and as shown, so they agree on
 * columns and order; the JSON is written straight from the figures and also carries the rewards of
 * each minute. The grid depends on the whole set of sessions: a stream that occurs in one of them
 * gets its four threshold columns in every row.
 */
#include "session/figures_text.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "common/csv.hpp"
#include "common/text.hpp"

namespace pravex::session {

namespace {

// The figures as columns: the CSV header names and, per recording, the exact value text
// (empty when there is none) and the text a person reads.
struct Cell {
  std::string exact;
  std::string shown;
  // Decides the side of the padding in the table. A missing number still counts as one, so its "-"
  // lines up on the right.
  bool number = true;
};

// Without a precision, to_chars gives the shortest text that reads back as the same double, with a
// point in every locale. That is at most 24 characters, so the buffer suffices and the error code
// is not looked at.
std::string exact_text(double value) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

Cell number_cell(double value) { return Cell{exact_text(value), figure_text(value), true}; }
Cell count_cell(std::uint64_t value) { return Cell{std::to_string(value), std::to_string(value), true}; }
Cell optional_cell(const std::optional<double>& value) { return value ? number_cell(*value) : Cell{{}, "-", true}; }

// Each row has as many cells as there are names, in the same order; the table's widths are indexed
// by both.
struct Columns {
  std::vector<std::string> names;
  std::vector<std::vector<Cell>> rows;
};

Columns columns_of(std::span<const SessionFigures> sessions, const ExtraColumns& extra) {
  // A sorted set, so the columns run by stream number: sessions with streams {2} and {0, 2} give
  // threshold0_* and then threshold2_*, each once.
  std::set<unsigned> streams;
  for (const SessionFigures& f : sessions)
    for (const ThresholdFigures& t : f.thresholds) streams.insert(t.stream);
  Columns c;
  c.names = extra.leading_names;
  const std::vector<std::string> own = {
      "file", "start", "seconds", "feedback_periods", "feedback_seconds", "rewards", "rewards_per_minute", "marks"};
  c.names.insert(c.names.end(), own.begin(), own.end());
  for (const unsigned s : streams)
    for (const char* part : {"_first", "_last", "_min", "_max"})
      c.names.push_back("threshold" + std::to_string(s) + part);
  c.names.insert(c.names.end(), extra.names.begin(), extra.names.end());
  for (const SessionFigures& f : sessions) {
    std::vector<Cell> row;
    // The rows made so far give this session's index into the extra rows.
    const std::size_t i = c.rows.size();
    for (std::size_t j = 0; j < extra.leading_names.size(); ++j) {
      // Extra rows may be short or absent. The cell is then left empty, so the cells after it keep
      // their columns.
      const std::string text =
          i < extra.leading_rows.size() && j < extra.leading_rows[i].size() ? extra.leading_rows[i][j] : "";
      row.push_back(Cell{text, text, false});
    }
    row.push_back(Cell{f.file, f.file, false});
    row.push_back(f.start ? Cell{*f.start, *f.start, false} : Cell{{}, "-", false});
    row.push_back(number_cell(f.seconds));
    row.push_back(count_cell(f.feedback_periods));
    row.push_back(number_cell(f.feedback_seconds));
    row.push_back(count_cell(f.rewards));
    row.push_back(optional_cell(f.rewards_per_minute));
    row.push_back(count_cell(f.marks));
    for (const unsigned s : streams) {
      const auto t = std::find_if(f.thresholds.begin(), f.thresholds.end(),
                                  [s](const ThresholdFigures& x) { return x.stream == s; });
      // In the order of the name suffixes above; changing one list alone would put values under
      // the wrong heading.
      for (const double ThresholdFigures::*part :
           {&ThresholdFigures::first, &ThresholdFigures::last, &ThresholdFigures::min, &ThresholdFigures::max})
        row.push_back(t == f.thresholds.end() ? Cell{{}, "-", true} : number_cell((*t).*part));
    }
    for (std::size_t j = 0; j < extra.names.size(); ++j)
      row.push_back(optional_cell(i < extra.rows.size() && j < extra.rows[i].size() ? extra.rows[i][j] : std::nullopt));
    c.rows.push_back(std::move(row));
  }
  return c;
}

nlohmann::ordered_json json_number(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::string figure_text(double value) {
  // Two decimals first, then the zeros go: 12.50 becomes 12.5, and 2400.00 loses its zeros and
  // then its point. The test for a point keeps the loop away from texts without one, such as
  // "inf".
  std::string text = common::format_c("%.2f", value);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value such as -0.001 prints as -0.00 and shrinks to "-0", which is shown
  // without its sign.
  return text == "-0" ? "0" : text;
}

std::string figures_json(std::span<const SessionFigures> sessions) {
  auto all = nlohmann::ordered_json::array();
  for (const SessionFigures& f : sessions) {
    nlohmann::ordered_json o;
    o["file"] = f.file;
    o["start"] = f.start ? nlohmann::ordered_json(*f.start) : nlohmann::ordered_json(nullptr);
    o["seconds"] = f.seconds;
    o["feedback_periods"] = f.feedback_periods;
    o["feedback_seconds"] = f.feedback_seconds;
    o["rewards"] = f.rewards;
    o["rewards_by_minute"] = f.rewards_by_minute;
    o["rewards_per_minute"] = json_number(f.rewards_per_minute);
    o["marks"] = f.marks;
    // The library writes a non-finite number as null, so a threshold that is not finite still
    // leaves valid JSON.
    auto thresholds = nlohmann::ordered_json::array();
    for (const ThresholdFigures& t : f.thresholds)
      thresholds.push_back(
          {{"stream", t.stream}, {"first", t.first}, {"last", t.last}, {"min", t.min}, {"max", t.max}});
    o["thresholds"] = std::move(thresholds);
    all.push_back(std::move(o));
  }
  // A path that is no UTF-8 keeps its place with replacement characters instead of failing.
  return all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string figures_csv(std::span<const SessionFigures> sessions, const ExtraColumns& extra) {
  const Columns c = columns_of(sessions, extra);
  std::string out;
  for (std::size_t i = 0; i < c.names.size(); ++i) {
    if (i) out += ',';
    out += c.names[i];
  }
  out += common::kCsvLineEnd;
  for (const auto& row : c.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      common::append_csv_field(out, row[i].exact);
    }
    out += common::kCsvLineEnd;
  }
  return out;
}

ShownColumns figures_shown(std::span<const SessionFigures> sessions, const ExtraColumns& extra) {
  Columns c = columns_of(sessions, extra);
  // Only the names are moved out; the loop below still reads the rows.
  ShownColumns out{std::move(c.names), {}};
  for (const auto& row : c.rows) {
    std::vector<std::string> shown;
    for (const Cell& cell : row) shown.push_back(cell.shown);
    out.rows.push_back(std::move(shown));
  }
  return out;
}

std::string figures_table(std::span<const SessionFigures> sessions, const ExtraColumns& extra) {
  const Columns c = columns_of(sessions, extra);
  std::vector<std::size_t> widths;
  for (const std::string& name : c.names) widths.push_back(name.size());
  for (const auto& row : c.rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].shown.size());
  // One line of the table, for the heading and the rows alike: numbers are padded on the left,
  // texts on the right, with two spaces between columns. In a column 6 wide, "12.5" gets two
  // spaces before it.
  auto line = [&](auto&& text_of, auto&& is_number) {
    std::string out;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const std::string& text = text_of(i);
      const std::string pad(widths[i] - text.size(), ' ');
      if (i) out += "  ";
      out += is_number(i) ? pad + text : text + (i + 1 < widths.size() ? pad : std::string());
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + '\n';
  };
  // A name has no cell to ask, so its position decides: the leading columns, file and start are
  // texts, and the rest are numbers. With one leading column the numbers begin at index 3.
  const auto numeric_column = [&](std::size_t i) { return i >= 2 + extra.leading_names.size(); };
  std::string out = line([&](std::size_t i) -> const std::string& { return c.names[i]; }, numeric_column);
  for (const auto& row : c.rows)
    out += line([&](std::size_t i) -> const std::string& { return row[i].shown; },
                [&](std::size_t i) { return row[i].number; });
  return out;
}

}  // namespace pravex::session
