#include "config/trace_display.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace pravex::config {

namespace {

// Settings are keyed by their names with blanks as underscores.
const StreamValue* display_setting(const Edict& edict, std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c == ' ') c = '_';
  return find_setting(edict, key);
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A number stored as one, or as a text that is one whole ("2", "12.5"); not in the
// locale's form: the value files are the same on every machine.
std::optional<double> number_of(const StreamValue* value) {
  if (value == nullptr) return std::nullopt;
  if (auto n = value->as_number()) return std::isfinite(*n) ? n : std::nullopt;
  const auto bytes = value->as_bytes();
  if (!bytes) return std::nullopt;
  const std::string_view text = trimmed(*bytes);
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::string text_of(const StreamValue* value) {
  if (value == nullptr) return {};
  const auto bytes = value->as_bytes();
  return bytes ? std::string(trimmed(*bytes)) : std::string();
}

}  // namespace

TraceDisplay trace_display(const Edict& edict) {
  TraceDisplay d;
  d.trace_colour = text_of(display_setting(edict, kTraceColourSetting));
  d.background = text_of(display_setting(edict, kTraceBackgroundSetting));
  if (const auto w = number_of(display_setting(edict, kTraceLineWidthSetting));
      w && *w == std::trunc(*w) && *w >= 1 && *w <= kMaxTraceLineWidth)
    d.line_width = static_cast<int>(*w);
  if (const auto s = number_of(display_setting(edict, kSweepSecondsSetting));
      s && *s >= kMinSweepSeconds && *s <= kMaxSweepSeconds)
    d.sweep_seconds = *s;
  return d;
}

}  // namespace pravex::config
