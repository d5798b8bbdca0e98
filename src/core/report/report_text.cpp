/*
 * Turns figure column names, start times, optional values and spectral figures into the wording
 * that reports print. Column names are tried against a fixed list first, then against the
 * per-stream and per-channel patterns, and last have their underscores turned into blanks. The
 * spectral table uses the same optional-value text, so a missing amplitude shows as "-".
 */
#include "report/report_text.hpp"

#include <map>

#include "common/text.hpp"
#include "session/figures_text.hpp"
#include "signal/channel_values.hpp"

namespace pravex::report {

std::string figure_words(const std::string& column) {
  static const std::map<std::string, std::string> known = {
      {"seconds", "Length (s)"},
      {"feedback_periods", "Feedback periods"},
      {"feedback_seconds", "Feedback time (s)"},
      {"rewards", "Rewards"},
      {"rewards_per_minute", "Rewards per feedback minute"},
      {"marks", "Marks"},
      {"excluded_pct", "Share excluded (%)"},
  };
  // Fixed names go first; the patterns below handle names that carry a stream or channel number.
  // For "threshold2_first", the text after "threshold" is "2_first"; dropping the 6 characters of
  // "_first" leaves "2", giving "Stream 2 threshold, first".
  if (const auto found = known.find(column); found != known.end()) return found->second;
  auto after = [&column](const std::string& stem) { return column.substr(stem.size()); };
  // "threshold2_first", "band1_mean", "band1_pct_above", "theta_beta_3"
  for (const auto& [suffix, words] : std::map<std::string, std::string>{
           {"_first", "first"}, {"_last", "last"}, {"_min", "lowest"}, {"_max", "highest"}})
    if (column.rfind("threshold", 0) == 0 && column.size() > suffix.size() &&
        column.compare(column.size() - suffix.size(), suffix.size(), suffix) == 0)
      return "Stream " + after("threshold").substr(0, after("threshold").size() - suffix.size()) + " threshold, " +
             words;
  if (column.rfind("band", 0) == 0 && column.size() > 5) {
    const std::string rest = after("band");
    // Cutting at the first underscore keeps later ones in the figure's name: "1_pct_above" splits
    // into "1" and "pct_above". An unknown figure falls through to the plain wording at the end.
    const std::size_t cut = rest.find('_');
    if (cut != std::string::npos) {
      const std::string stream = rest.substr(0, cut), what = rest.substr(cut + 1);
      if (what == "mean") return "Stream " + stream + " band amplitude (\u00b5V)";
      if (what == "pct_above") return "Stream " + stream + " time above threshold (%)";
    }
  }
  if (column.rfind("theta_beta_", 0) == 0) return "Theta/beta, channel " + after("theta_beta_");
  std::string words = column;
  for (char& c : words)
    if (c == '_') c = ' ';
  return words;
}

std::string start_text(const std::optional<std::string>& start) {
  // Sixteen characters reach to the minutes, and position 10 is the "T" between date and time.
  // Only the length is checked, not the format.
  if (!start || start->size() < 16) return "unknown";
  std::string text = start->substr(0, 16);
  text[10] = ' ';
  return text;
}

std::string optional_text(const std::optional<double>& value) {
  return value ? session::figure_text(*value) : std::string("-");
}

Table spectral_table(const std::vector<analysis::SpectralFigures>& channels) {
  Table t;
  t.header = {"Channel", "Site"};
  for (const analysis::ClassicBand& b : analysis::kClassicBands)
    t.header.push_back(std::string(b.name) + " " + session::figure_text(b.low) + "\u2013" +
                       session::figure_text(b.high) + " Hz");
  t.header.push_back("Theta/beta");
  t.header.push_back("Segments");
  // Sized after the last header is added, so there is one flag per column; only the site is
  // left-aligned. The rows below must push their cells in header order, with as many bands as
  // kClassicBands has.
  t.numeric.assign(t.header.size(), true);
  t.numeric[1] = false;
  for (const analysis::SpectralFigures& c : channels) {
    std::vector<std::string> row = {std::to_string(c.channel + 1), signal::channel_label(c.channel, c.site)};
    for (const auto& b : c.bands) row.push_back(optional_text(b));
    row.push_back(optional_text(c.theta_beta_ratio));
    row.push_back(std::to_string(c.segments));
    t.rows.push_back(std::move(row));
  }
  return t;
}

}  // namespace pravex::report
