/*
 * Parses the time and the label column of listing lines, and times typed by hand, into hundredths
 * of a second and line kinds. Small takers eat digits from the front of a view and leave the rest
 * for the next step. classify_line first asks line_hundredths whether the line has a time, then
 * compares the label with known prefixes.
 */
#include "actions/listing_lines.hpp"

#include <array>
#include <cctype>

#include "actions/decoder.hpp"

namespace pravex::actions {

namespace {

// The casts matter: isspace is undefined for a negative char, which bytes above 127 can be.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// substr clamps the length, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Digits at the front of `s` as a number; advances `s` past them.  Nothing without a digit
// or when the number grows past what a listing's time can hold.
std::optional<std::uint64_t> take_number(std::string_view& s) {
  std::uint64_t n = 0;
  std::size_t i = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    n = n * 10 + static_cast<unsigned>(s[i] - '0');
    // Checked after each digit, so n stays near a billion at most and cannot overflow, however
    // long the digit run. On failure `s` is left as it was.
    if (n > 100'000'000) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  s.remove_prefix(i);
  return n;
}

// "ss" or "ss.c" or "ss.cc" after the colon, in hundredths.
std::optional<std::uint64_t> take_seconds(std::string_view& s) {
  const auto whole = take_number(s);
  if (!whole || *whole >= 60) return std::nullopt;
  std::uint64_t cents = *whole * 100;
  if (!s.empty() && s.front() == '.') {
    s.remove_prefix(1);
    std::string_view digits = s;
    const auto frac = take_number(s);
    // The digit count sets the scale: "7.5" is 750 hundredths, "7.05" is 705, and a third digit is
    // refused.
    const std::size_t used = digits.size() - s.size();
    if (!frac || used > 2) return std::nullopt;
    cents += used == 1 ? *frac * 10 : *frac;
  }
  return cents;
}

constexpr std::array<std::string_view, 12> kSettingLabels = {"DC(",        "Scale(", "Mode(",      "Reward mode(",
                                                             "Site(",      "Stage",  "Threshold(", "Low Freq(",
                                                             "High Freq(", "AGoal(", "Misc",       "Event("};

}  // namespace

// Text after the seconds is not checked, since the label follows there.
std::optional<std::uint64_t> line_hundredths(std::string_view line) {
  std::string_view s = line;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  const auto minutes = take_number(s);
  if (!minutes || s.empty() || s.front() != ':') return std::nullopt;
  s.remove_prefix(1);
  const auto seconds = take_seconds(s);
  if (!seconds) {
    // "0:60.00": a time 1/256 s short of a minute rounds up in the listing.
    std::string_view t = line.substr(line.find(':') + 1);
    // take_seconds has already eaten part of `s`, hence the fresh look at `line`. "3:60.00" gives
    // 24000, the same as "4:00.00".
    if (starts_with(t, "60.00")) return *minutes * 6000 + 6000;
    return std::nullopt;
  }
  return *minutes * 6000 + *seconds;
}

LineKind classify_line(std::string_view line) {
  if (!line_hundredths(line)) return trim(line).empty() ? LineKind::other : LineKind::reward;
  // The label column begins after the time and its two blanks.
  const std::size_t colon = line.find(':');
  // Eight characters: the colon, five for "07.50" and two blanks. A shorter line gets an empty
  // label and ends up as other.
  const std::string_view label = colon + 8 <= line.size() ? line.substr(colon + 8) : std::string_view{};
  if (starts_with(label, "Key ")) return LineKind::key;
  if (starts_with(label, "Mark")) return LineKind::mark;
  if (starts_with(label, "Run ") || label == "Run") return LineKind::run;
  if (starts_with(label, "Pause")) return LineKind::pause;
  if (starts_with(label, kRewardLabel)) return LineKind::reward;
  if (starts_with(label, kArtifactLabel) && label.substr(kArtifactLabel.size(), 1) == " ") return LineKind::artifact;
  for (const std::string_view prefix : kSettingLabels)
    if (starts_with(label, prefix)) return LineKind::settings;
  return LineKind::other;
}

// Unlike line_hundredths, the whole text must be used up: "2:30" gives 15000, "5" gives 30000,
// ":07.5" gives 750, while "5:" and "2:30x" give nothing.
std::optional<std::uint64_t> parse_time_text(std::string_view text) {
  std::string_view s = trim(text);
  if (s.empty()) return std::nullopt;
  std::uint64_t minutes = 0;
  if (s.front() != ':') {
    const auto m = take_number(s);
    if (!m) return std::nullopt;
    minutes = *m;
    if (s.empty()) return minutes * 6000;
  }
  if (s.front() != ':') return std::nullopt;
  s.remove_prefix(1);
  const auto seconds = take_seconds(s);
  if (!seconds || !s.empty()) return std::nullopt;
  return minutes * 6000 + *seconds;
}

}  // namespace pravex::actions
