#pragma once
// The action listing as data for analysis: one row per action item, in the listing's
// order, with the time in seconds and as the listing's minutes:seconds text, the
// decoded label, value and purpose, and the three fields of the action code.
//
// Rewards follow the listing's choice: left out when rewards are not shown; when they
// are, every reward is a row of its own (a summary line is no item, so nothing is folded).
// Texts keep the recording's bytes (ISO 8859-1); the writers turn them into UTF-8.
//
//   action_rows(path, rewards)  nothing when the recording gives no listing
//   rows_csv(rows)              RFC 4180: header line, CR LF line ends, quoted fields
//                               where a comma, quote or line end needs it
//   rows_json(rows)             a JSON array of objects with the same names as the header

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::actions {

struct ActionRow {
  std::uint32_t time = 0;  // 1/256 s
  std::string label;
  std::string value;
  std::string purpose;
  unsigned group = 0;
  unsigned action = 0;
  unsigned stream = 0;
  friend bool operator==(const ActionRow&, const ActionRow&) = default;
};

// Column names, in order, of both formats.
inline constexpr std::string_view kRowFields[] = {"seconds", "time",  "label",  "value",
                                                  "purpose", "group", "action", "stream"};

std::optional<std::vector<ActionRow>> action_rows(const std::filesystem::path& path, int rewards);

// The time in seconds, exactly (a time in 1/256 s has at most 8 decimals): "7.5", "0".
std::string seconds_text(std::uint32_t time);
// The listing's time text without its leading blanks: "0:07.50", "123:00.00".
std::string minutes_text(std::uint32_t time);

std::string rows_csv(const std::vector<ActionRow>& rows);
std::string rows_json(const std::vector<ActionRow>& rows);

}  // namespace pravex::actions
