/*
 * Decides whether typed client data (code, birth date, full name, sex) may be stored, and words
 * the refusals. For codes, the list lines and folder names are first reduced to lower case, and
 * both the check while typing and the one on confirmation compare against that snapshot, so it
 * must be taken again once clients change. Both share one shape test that runs before the lookup
 * of existing clients. Checks return a rule value, and separate functions turn it into one line of
 * text. No state is kept between calls.
 */
#include "clients/client_rules.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

namespace fs = std::filesystem;

namespace {

// The code column's width in a list line without the protocol column; a class prefix would shift
// the code out of this cut.
constexpr std::size_t kListCodeColumn = 32;

// Plain ranges rather than the C library's tests, so the locale plays no part and accented Latin-1
// letters are refused.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_code_char(char c) { return is_ascii_letter(c) || is_digit(c) || c == '_' || c == '-'; }

// The rules of the code's own shape, in the order the typing check applies them.
CodeRule shape_rule(std::string_view text) {
  // Must come first, since front() needs a character.
  if (text.empty()) return CodeRule::empty;
  if (!is_ascii_letter(text.front())) return CodeRule::first_not_letter;
  // Tested before the general character test, which would also refuse a blank but with the less
  // exact bad_character: "a b" gives has_blank, "a.b" bad_character.
  if (text.find(' ') != std::string_view::npos) return CodeRule::has_blank;
  if (!std::all_of(text.begin(), text.end(), is_code_char)) return CodeRule::bad_character;
  // The code names the client's folder; recordings travel between systems, so a name that
  // would open a device on Windows is refused everywhere.
  if (common::is_reserved_device_name(text)) return CodeRule::device_name;
  return CodeRule::ok;
}

// `lower` must already be in lower case and the folders sorted, or the binary search misses
// matches.
bool taken_folder(const ExistingCodes& existing, const std::string& lower) {
  return std::binary_search(existing.folders.begin(), existing.folders.end(), lower);
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(int year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1 to 12, as it indexes the table unchecked.
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// A whole number of at most 9 digits (longer ones are no part of any date).
std::optional<unsigned> small_number(std::string_view digits) {
  // Nine digits reach at most 999999999, which fits both the unsigned value and the later cast to
  // int.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

ExistingCodes existing_codes(const std::vector<std::string>& list_lines, const fs::path& datapath) {
  ExistingCodes out;
  out.listed.reserve(list_lines.size());
  for (const std::string& line : list_lines) {
    const std::string_view cut = std::string_view(line).substr(0, kListCodeColumn);
    out.listed.push_back(common::lower_ascii(common::trim(cut)));
  }
  // When the folder cannot be resolved, `folders` stays empty and only the listed codes guard
  // against duplicates.
  if (const auto folder = common::resolve_nocase(datapath)) {
    for (const fs::path& entry : common::list_matching(*folder, "*", common::EntryKind::folders))
      out.folders.push_back(common::lower_ascii(common::windows_name(entry.filename().string())));
  }
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

CodeTyping check_code_typing(std::string_view text, const ExistingCodes& existing) {
  CodeTyping out;
  out.rule = shape_rule(text);
  if (out.rule != CodeRule::ok) return out;
  const std::string lower = common::lower_ascii(text);
  if (!existing.listed.empty()) {
    // Stays on the last row when no listed code reaches the text, as with "zz" after "ab" and
    // "bd".
    std::size_t row = existing.listed.size() - 1;
    for (std::size_t i = 0; i < existing.listed.size(); ++i) {
      // Only as many characters as were typed are compared: with "ab", "abc", "bd" listed, typing
      // "abc" skips "ab" and stops at row 1, while typing "b" stops at "bd".
      if (std::string_view(existing.listed[i]).substr(0, lower.size()) >= lower) {
        row = i;
        break;
      }
    }
    out.scroll_row = row;
    // Looking at this one row suffices while the list is sorted, because a code sorts before
    // longer codes that begin with it.
    if (existing.listed[row] == lower) {
      out.rule = CodeRule::exists;
      return out;
    }
  }
  // Reached also when the list is empty or lacks the code. Here an existing folder outranks excess
  // length; check_new_code tests the length first.
  if (taken_folder(existing, lower)) {
    out.rule = CodeRule::exists;
  } else if (text.size() > kMaxCodeLength) {
    out.rule = CodeRule::too_long;
  }
  return out;
}

CodeCheck check_new_code(std::string_view text, const ExistingCodes& existing) {
  CodeCheck out;
  // Set before any rule can fail, so that a caller can quote the code in the message. Trimming
  // makes " ab" pass here as "ab", though it fails while being typed.
  out.code = std::string(common::trim(text));
  out.rule = shape_rule(out.code);
  if (out.rule != CodeRule::ok) return out;
  if (out.code.size() > kMaxCodeLength) {
    out.rule = CodeRule::too_long;
    return out;
  }
  const std::string lower = common::lower_ascii(out.code);
  // Searches the whole list, so unlike the typing check it does not depend on the list's order.
  if (std::find(existing.listed.begin(), existing.listed.end(), lower) != existing.listed.end() ||
      taken_folder(existing, lower))
    out.rule = CodeRule::exists;
  return out;
}

std::string code_rule_message(CodeRule rule, std::string_view code) {
  const std::string c(code);
  switch (rule) {
    case CodeRule::ok:
      return {};
    case CodeRule::empty:
      return "empty client code";
    case CodeRule::first_not_letter:
      return "client code must start with a letter: " + c;
    case CodeRule::has_blank:
      return "client code holds a blank: " + c;
    case CodeRule::bad_character:
      return "client code may hold only letters, digits, _ and -: " + c;
    case CodeRule::too_long:
      return "client code longer than " + std::to_string(kMaxCodeLength) + " characters: " + c;
    case CodeRule::exists:
      return "client exists: " + c;
    case CodeRule::device_name:
      return "client code is a name Windows keeps for a device: " + c;
  }
  return {};
}

// Empty and half-typed text such as "12/" passes, so the entry can be filled in step by step.
bool date_typing_ok(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == '/'; });
}

// `*date` is written only on ok; after a refusal it keeps its earlier content.
DateRule check_date(std::string_view text, BirthDate* date) {
  if (!date_typing_ok(text)) return DateRule::bad_character;
  const auto parts = common::split(text, '/');
  if (parts.size() != 3) return DateRule::not_three_numbers;
  const auto month = small_number(parts[0]);
  const auto day = small_number(parts[1]);
  const auto year_typed = small_number(parts[2]);
  if (!month || !day || !year_typed) return DateRule::not_three_numbers;
  int year = static_cast<int>(*year_typed);
  // Goes by the number, not by the digits typed: "50" and "0050" both give 2050, "51" gives 1951,
  // and "100" stays the year 100.
  if (year <= 50) {
    year += 2000;
  } else if (year <= 99) {
    year += 1900;
  }
  // The month's range is tested before days_in_month uses it as an index, so keep this order.
  // 2/29/00 passes as 2000, while 2/29/1900 is refused.
  if (year < 1 || year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > days_in_month(year, *month))
    return DateRule::not_calendar_date;
  if (date) *date = {year, *month, *day};
  return DateRule::ok;
}

std::string date_rule_message(DateRule rule, std::string_view text) {
  const std::string t(text);
  switch (rule) {
    case DateRule::ok:
      return {};
    case DateRule::bad_character:
      return "date may hold only digits and /: " + t;
    case DateRule::not_three_numbers:
      return "not a date MM/DD/YYYY: " + t;
    case DateRule::not_calendar_date:
      return "not a calendar date: " + t;
  }
  return {};
}

NameRule check_fullname(std::string_view latin1) {
  // Kept apart from the control-character test below, which would also catch CR and LF, so that a
  // line break gets its own message.
  if (latin1.find_first_of("\r\n") != std::string_view::npos) return NameRule::line_break;
  if (std::any_of(latin1.begin(), latin1.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would all count as below 0x20,
        // refusing accented letters.
        const auto u = static_cast<unsigned char>(c);
        // C0 (TAB included), DEL and C1 (U+0085, the next-line mark, among them): none
        // shows as itself in a list, and some break a line where the record has none.
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
      }))
    return NameRule::control_character;
  // The surest test of "reads back as written" is to write it and read it back.
  config::ConfigDict probe;
  probe.set("client.fullname", std::string(latin1));
  const auto loaded = config::LoadConfigString(config::ConfigText(probe));
  const std::string* back = loaded ? loaded->find("client.fullname") : nullptr;
  // An empty name passes whether the option comes back empty or not at all; any other name must
  // come back byte for byte, so a failed load refuses it.
  if (latin1.empty() ? (back && !back->empty()) : (!back || *back != latin1)) return NameRule::not_read_back;
  return NameRule::ok;
}

std::string name_rule_message(NameRule rule, std::string_view latin1) {
  const std::string n(latin1);
  switch (rule) {
    case NameRule::ok:
      return {};
    case NameRule::line_break:
      // The name is not quoted here, since its line break would split the one-line message.
      return "full name holds a line break";
    case NameRule::control_character:
      return "full name holds a control character";
    case NameRule::not_read_back:
      // Blanks at an end are told apart by trimming again, and the quotation marks make them
      // visible.
      if (common::trim(latin1).size() != latin1.size()) return "full name begins or ends with a blank: \"" + n + "\"";
      return "full name would not read back from the record as typed: " + n;
  }
  return {};
}

// Exactly one letter is accepted, untrimmed: "Male" or " M" gives nothing.
std::optional<std::string> parse_sex(std::string_view text) {
  if (text == "M" || text == "m") return "M";
  if (text == "F" || text == "f") return "F";
  return std::nullopt;
}

}  // namespace pravex::clients
