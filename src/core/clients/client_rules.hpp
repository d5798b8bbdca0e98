#pragma once
// What a new or edited client may hold: the rules for a client code (while it is typed
// and when it is confirmed), the date-of-birth check, the full-name check and the sex
// letter.  The creation and editing dialogs, pravex-cli and the tests all apply these
// same functions, so the two ways of adding a client cannot drift apart.
//
//   const ExistingCodes existing = existing_codes(list_lines, env.DATAPATH);
//   const CodeCheck code = check_new_code(typed, existing);               // on "OK"
//   if (code.rule != CodeRule::ok) std::cerr << code_rule_message(code.rule, code.code) << '\n';
//   BirthDate born;
//   if (check_date("3/7/90", &born) == DateRule::ok) ...                  // born.year == 1990

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::clients {

// The longest client code.  31 rather than 32: the help text of the creation dialog has
// always said "1 to 31", and a code of 31 characters still leaves room for the NUL
// terminator in the 32-byte client-code field of a recording header, whoever writes it.
inline constexpr std::size_t kMaxCodeLength = 31;

enum class CodeRule {
  ok,
  empty,             // nothing typed
  first_not_letter,  // the first character is not an ASCII letter
  has_blank,         // a blank inside the code
  bad_character,     // something other than an ASCII letter, a digit, "_" or "-"
  too_long,          // longer than kMaxCodeLength
  device_name,       // a name Windows keeps for a device (CON, NUL, COM1, ...), in any case
  exists,            // the code of an existing client (compared in lower case)
};

// The codes a new client must not take.
struct ExistingCodes {
  std::vector<std::string> listed;   // the client list's codes: line cut to 32, trimmed, lower case, list order
  std::vector<std::string> folders;  // every folder under DATAPATH in lower case, sorted (also sham and unlisted ones)
};

// From the lines of the client list without the protocol column, and the client folder.
// The folders matter because the index can be stale or leave folders out: a new client
// must never take over another client's folder.
ExistingCodes existing_codes(const std::vector<std::string>& list_lines, const std::filesystem::path& datapath);

// The check run at every change of the entry text (nothing trimmed, so a leading blank is
// invalid).  `scroll_row` is the row of the reference list to scroll to: the first listed
// code whose leading characters are not smaller than the text in lower case, else the last
// row; nothing when the text fails before that step or the list is empty.
struct CodeTyping {
  CodeRule rule = CodeRule::ok;
  std::optional<std::size_t> scroll_row;
};
CodeTyping check_code_typing(std::string_view text, const ExistingCodes& existing);

// The check on "OK": the text trimmed at both ends, then every rule.  `code` is the
// trimmed text, the code the client gets.
struct CodeCheck {
  CodeRule rule = CodeRule::ok;
  std::string code;
};
CodeCheck check_new_code(std::string_view text, const ExistingCodes& existing);

// One line naming the broken rule, e.g. "client exists: abc".
std::string code_rule_message(CodeRule rule, std::string_view code);

enum class DateRule {
  ok,
  bad_character,      // something other than digits and "/"
  not_three_numbers,  // not month/day/year (a part missing, empty or extra)
  not_calendar_date,  // the numbers do not name a real day
};

// True when `text` holds only digits and "/": the entry refuses any other typed character.
bool date_typing_ok(std::string_view text);

// Month/day/year as the record keeps it.  Years 0 to 50 count as 2000 to 2050, 51 to 99
// as 1951 to 1999; other years are taken as they stand and must lie in 1 to 9999.
struct BirthDate {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
};
DateRule check_date(std::string_view text, BirthDate* date = nullptr);
std::string date_rule_message(DateRule rule, std::string_view text);

enum class NameRule {
  ok,
  line_break,         // CR or LF: the record holds one line per option
  control_character,  // another control byte
  not_read_back,      // the record file would give back another text (blanks at an end, "%" references, ...)
};

// The full name as Latin-1 bytes (any text, also empty, that reads back unchanged from the
// record file).
NameRule check_fullname(std::string_view latin1);
// The broken rule as one line of suite 8-bit text, quoting the name's own bytes.
std::string name_rule_message(NameRule rule, std::string_view latin1);

// "M" or "F" from "M", "F", "m" or "f"; nothing otherwise.
std::optional<std::string> parse_sex(std::string_view text);

}  // namespace pravex::clients
