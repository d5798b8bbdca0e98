#pragma once
// How a client's name is shown: unchanged, as its GUID, or with words masked, under
// the suite's "HipSelect" (client lists) and "HipTitle" (other displays) modes.  Also
// the short birthday text.
//
//   HIPAAstring("Ann Lee Smith", guid, "First") == "Ann L** S****";
//   HIPAAstring("Ann Lee Smith", guid, "None") == "A** L** S****";
//   HIPAA(record, select_mode(env));   // the record's name as the client list shows it
//   birthday("3/7/1990") == "Mar 7";

#include <array>
#include <string>
#include <string_view>

#include "config/ini.hpp"

namespace pravex::clients {

// Month abbreviations by month number; 0 is the unknown month.
inline constexpr std::array<std::string_view, 13> months = {"Unk", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A word as shown masked: its first character, then one "*" per further character.
std::string mask_word(std::string_view word);

// The display text of `fullname` under `mode`.  Only the mode's first character counts,
// compared exactly: "A" the name unchanged, "G" the GUID text, "F" the first word kept
// and the others masked, anything else every word masked.  An empty mode means "All".
// (The variant without a mode, which reads "HipTitle" from the module environment, is
// in clients/environment.hpp.)
std::string HIPAAstring(std::string_view fullname, std::string_view guid, std::string_view mode);

// The display text of a client record's "client.fullname" under `mode`, with its
// "client.xguid" (or "UnknownGuid") for GUID mode; "" when the record has no name.
std::string HIPAA(const config::ConfigDict& client, std::string_view mode);

// "<month abbreviation> <day>" of a month/day/year text, or "" when the text has fewer
// than two "/" parts, a part is not a whole number, or the month is outside 0..12.
std::string birthday(std::string_view dateofbirth);

}  // namespace pravex::clients
