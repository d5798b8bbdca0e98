#pragma once
// The fixed-width texts of an EDF+ header and the decimal numbers of its annotations.
// Every header text is printable ASCII; these helpers turn the recording's Latin-1 values
// into that form and fit numbers into their 8 characters.
//
//   edf_number(-2399.9267578125);                 // "-2399.93": the closest text of 8 characters
//   patient_field("AB 12", 'F', 727000, "Zoë Li")  // "AB_12 F 17-JUN-1991 Zoe_Li"
//   start_fields(733466, 42934)                    // {"28.02.09", "11.55.34", "28-FEB-2009"}
//   decimal_text(1, 3, 6)                          // "0.333333"; decimal_text(9, 8) == "1.125"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pravex::edf {

// `text` padded with blanks to `width` characters, or cut to it.
std::string fixed(std::string_view text, std::size_t width);

// A number in at most 8 characters with as many decimals as fit; nothing when even its
// whole part does not fit.
std::optional<std::string> edf_number(double value);

// num/den seconds (den > 0) in decimal: exact when the fraction ends within `max_decimals`
// digits, otherwise rounded to that many.  Trailing zeros are dropped: "0", "7.5", "-2.25".
std::string decimal_text(std::int64_t num, std::int64_t den, int max_decimals = 9);

// The same text made in a buffer of its own, for writers that make millions of them; the
// view is valid until the next call.  At most 18 decimals.
class DecimalText {
 public:
  std::string_view of(std::int64_t num, std::int64_t den, int max_decimals = 9);

 private:
  char text_[48];
};

// A Latin-1 text as printable ASCII: letters with accents lose them, every other byte
// outside 32..126 becomes '_'.
std::string ascii_text(std::string_view latin1);

// One subfield of the patient or recording field: ASCII, blanks inside turned to '_',
// "X" when empty.
std::string subfield(std::string_view latin1);

// "dd-MMM-yyyy" in capitals for an absolute day number (1 = 1 January of year 1), or "X"
// for 0 and days outside years 1..9999.
std::string birth_date_text(std::uint32_t day_number);

// "code sex birthdate name"; `sex` is 'M', 'F' or anything else for unknown.
std::string patient_field(std::string_view code, char sex, std::uint32_t birth_day, std::string_view name);

// The start as the header gives it, `later` whole seconds after the recording's start
// (a cut that begins later).  A day that cannot be converted (0) or lies outside
// 1985..2084, or a time of day not below 86400, gives 01.01.85 00.00.00 and no date for
// the recording field.
struct StartFields {
  std::string date = "01.01.85";  // dd.mm.yy
  std::string time = "00.00.00";  // hh.mm.ss
  std::string startdate = "X";    // dd-MMM-yyyy or X
};
StartFields start_fields(std::uint32_t day_number, std::uint32_t seconds_of_day, std::uint64_t later = 0);

// "Startdate <dd-MMM-yyyy|X> X X Pravex".
std::string recording_field(const StartFields& start);

}  // namespace pravex::edf
