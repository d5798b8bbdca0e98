#pragma once
// Single named fields of a recording's headers (the HEADERFIELDNAMES table and where each
// field lies), and the conversions between the client record's date texts (MM/DD/YYYY)
// and the absolute day numbers the headers store.
//
//   auto code = rawheaderfield(file->bytes(), "CLIENTCODE");   // std::string in the variant

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/bytes.hpp"
#include "common/calendar.hpp"

namespace pravex::rawfile {

// ---- named header fields ----
enum class HeaderPart { raw, extension, channel0 };
enum class HeaderValueKind { text, number, sequence_word };
struct HeaderFieldCond {
  HeaderPart part;
  std::size_t offset;  // inside the part
  HeaderValueKind kind;
  std::size_t width;  // bytes of a number (1, 2, 4) or the maximum length of a text
};
extern const std::array<std::string_view, 18> HEADERFIELDNAMES;
extern const std::array<HeaderFieldCond, 18> HEADERFIELDCOND;

// A header field as rawheaderfield gives it: a text field, a number, or (for "ALL") the
// list of every field name in table order.
using HeaderFieldValue = std::variant<std::string, std::int64_t, std::vector<std::string>>;

// The field `fieldname` of the recording whose bytes are `file`.  Nothing when the header
// is short, the format code is not accepted, the name is not a field, the extension or
// channel header cannot be read, or (for SEQUENCECODE) `offset` is outside 0..31.  With
// `prt` nonzero the reason is written to standard output.
std::optional<HeaderFieldValue> rawheaderfield(common::ByteView file, std::string_view fieldname, int prt = 0,
                                               int offset = 0);

// Day number of a date of birth text, or 0 when the text is no date.
std::int64_t rawdateofbirth(std::string_view dob);

struct DayAndSeconds {
  std::int64_t day = 0;  // absolute day number (1 = 1 January of year 1)
  double seconds = 0;    // seconds since midnight, possibly with a fraction
  friend bool operator==(const DayAndSeconds&, const DayAndSeconds&) = default;
};
// "MM/DD/YYYY HH:MM:SS" (a missing or malformed time is noon); nothing when the date or
// a time part does not convert.
std::optional<DayAndSeconds> rawdatetime(std::string_view datetime);

// Age in years (days / 365.24) at `now`, or 0.0 when `dob` is no date.
double rawageofclient(std::string_view dob);
double rawageofclient(std::string_view dob, const common::LocalNow& now);

namespace detail {
// The date of a "MM/DD/YY[YY]" text; two-digit style years below 8 are 2000s, other years
// below 1900 get 1900 added.  Nothing when the text has not exactly three parts, a part is
// no whole number, or the date does not exist.
std::optional<common::CivilDate> rawdb(std::string_view dob);

// A whole number as the suite's date texts hold it: blanks around it and a sign allowed.
std::optional<std::int64_t> parse_whole(std::string_view text);
}  // namespace detail

}  // namespace pravex::rawfile
