#pragma once
// One table of client codes and dates of birth, with the verdict each must get.  The core
// rules, the creation dialog and pravex-cli are all tested against it, so they agree.
// The installation behind it holds one client, ABC.

#include <string_view>

namespace pravex::test {

inline constexpr std::string_view kExistingClient = "ABC";

struct CodeCase {
  std::string_view typed;
  bool accepted;             // on "OK" (trimmed)
  std::string_view message;  // the refusal line (empty when accepted)
};

inline constexpr CodeCase kCodeCases[] = {
    {"Abc_1-x", true, ""},
    {" abc2 ", true, ""},
    {"a", true, ""},
    {"a234567890123456789012345678901", true, ""},  // 31 characters, the longest
    {"a2345678901234567890123456789012", false,
     "client code longer than 31 characters: a2345678901234567890123456789012"},
    {"7abc", false, "client code must start with a letter: 7abc"},
    {"ab c", false, "client code holds a blank: ab c"},
    {"ab.c", false, "client code may hold only letters, digits, _ and -: ab.c"},
    {"..", false, "client code must start with a letter: .."},
    {"a/b", false, "client code may hold only letters, digits, _ and -: a/b"},
    {"ab\xc3\xa9", false, "client code may hold only letters, digits, _ and -: ab\xc3\xa9"},
    {"COM1", false, "client code is a name Windows keeps for a device: COM1"},
    {" nul ", false, "client code is a name Windows keeps for a device: nul"},
    {"Lpt9", false, "client code is a name Windows keeps for a device: Lpt9"},
    {"con", false, "client code is a name Windows keeps for a device: con"},
    {"AUX", false, "client code is a name Windows keeps for a device: AUX"},
    {"prn", false, "client code is a name Windows keeps for a device: prn"},
    {"COM10", true, ""},  // only one digit makes a device
    {"Console", true, ""},
    {"abc", false, "client exists: abc"},
    {"aBc", false, "client exists: aBc"},
    {"", false, "empty client code"},
    {"   ", false, "empty client code"},
};

struct DateCase {
  std::string_view text;
  bool accepted;
  std::string_view message;
};

inline constexpr DateCase kDateCases[] = {
    {"2/29/2000", true, ""},
    {"12/31/99", true, ""},
    {"1/1/0", true, ""},
    {"07/04/1976", true, ""},
    {"2/30/2001", false, "not a calendar date: 2/30/2001"},
    {"2/29/2001", false, "not a calendar date: 2/29/2001"},
    {"2/29/1900", false, "not a calendar date: 2/29/1900"},
    {"13/1/2000", false, "not a calendar date: 13/1/2000"},
    {"0/5/2000", false, "not a calendar date: 0/5/2000"},
    {"99999/1/1", false, "not a calendar date: 99999/1/1"},
    {"1//2000", false, "not a date MM/DD/YYYY: 1//2000"},
    {"1/2", false, "not a date MM/DD/YYYY: 1/2"},
    {"1/2/3/4", false, "not a date MM/DD/YYYY: 1/2/3/4"},
    {"", false, "not a date MM/DD/YYYY: "},
    {"1/2/2000x", false, "date may hold only digits and /: 1/2/2000x"},
    {"1-2-2000", false, "date may hold only digits and /: 1-2-2000"},
};

}  // namespace pravex::test
