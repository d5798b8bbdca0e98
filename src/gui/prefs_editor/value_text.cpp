/*
 * Turns typed text into numbers with from_chars, giving nothing unless the whole trimmed text is
 * one number in range.
 */
#include "gui/prefs_editor/value_text.hpp"

#include <charconv>
#include <cmath>

#include "common/text.hpp"

namespace pravex::gui {

std::optional<std::int64_t> parse_whole(std::string_view text) {
  text = common::trim(text);
  // from_chars takes a leading minus but no plus, so one plus is dropped here: "+5" gives 5, while
  // "++5" is refused below.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12a" stops before the end of the text and a value beyond 64 bits sets ec; both give nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parse_real(std::string_view text) {
  text = common::trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return std::nullopt;
  // from_chars would take "inf" and "nan"; the value files hold only plain numbers.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace pravex::gui
