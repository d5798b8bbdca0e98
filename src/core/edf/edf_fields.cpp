/*
 * Turns recording values into the short ASCII texts that an EDF+ header and its annotations are
 * made of. Patient texts pass through ascii_text and then subfield before patient_field joins
 * them, while start_fields works out the shifted start that recording_field later puts into words.
 * Values that cannot be shown become "X", a default or an empty optional rather than an error. The
 * functions share no state; only DecimalText keeps a buffer, which its next call overwrites.
 */
#include "edf/edf_fields.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/calendar.hpp"
#include "common/text.hpp"

namespace pravex::edf {

namespace {

constexpr std::array<std::string_view, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// ASCII letters for the Latin-1 characters 0xC0..0xFF; '_' where no letter fits.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiii"
    "dnooooo_ouuuuyty";

// Keeps the last two digits only, which is how a year such as 2009 becomes "09".
std::string two_digits(unsigned value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The month must be 1..12, as it indexes kMonths unchecked; callers bound the year to four digits
// first.
std::string date_text(const common::CivilDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%s-%04d", d.day, kMonths[d.month - 1].data(), d.year);
  return text;
}

}  // namespace

std::string fixed(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::optional<std::string> edf_number(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  for (int decimals = 7; decimals >= 0; --decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Zeros may go only after a decimal point; without this test "100" would shrink to "1".
    if (out.find('.') != std::string::npos) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
    if (out == "-0") out = "0";
    if (out.size() <= 8) return out;
  }
  return std::nullopt;
}

std::string_view DecimalText::of(std::int64_t num, std::int64_t den, int max_decimals) {
  const bool negative = num < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64 value,
  // where a signed negation would overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num);
  const auto d = static_cast<std::uint64_t>(den);
  // Onsets count in 256ths of a clock tick, so with a clock rate that is a power of two
  // (256 Hz and the like) every division here is a shift: the layout and the writer make
  // two texts for each of a million annotations.
  const bool power_of_two = std::has_single_bit(d);
  const int shift = power_of_two ? std::countr_zero(d) : 0;
  const auto quotient = [&](std::uint64_t v) { return power_of_two ? v >> shift : v / d; };
  const auto remainder = [&](std::uint64_t v) { return power_of_two ? v & (d - 1) : v % d; };
  std::uint64_t whole = quotient(magnitude);
  std::uint64_t rest = remainder(magnitude);
  // Long division keeps every step below 10 * den, so no width is ever exceeded.
  char digits[18];
  int count = 0;
  for (const int most = std::clamp(max_decimals, 0, 18); count < most && rest != 0; ++count) {
    rest *= 10;
    digits[count] = static_cast<char>('0' + quotient(rest));
    rest = remainder(rest);
  }
  // For 1999999/1000000 with 3 decimals the digits are 999 with a rest: each 9 turns to 0, the
  // carry reaches whole, and after the zeros are dropped the text is "2".
  if (rest != 0 && rest * 2 >= d) {  // round half away from zero, carrying leftwards
    int i = count;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      ++whole;
    else
      ++digits[i - 1];
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  // The whole part, written backwards from the end of a scratch area.
  char whole_digits[20];
  int at = 20;
  do {
    whole_digits[--at] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  std::size_t n = 0;
  // A small negative value can round to nothing, as -1/1000 does with 2 decimals; it then reads
  // "0" and not "-0".
  const bool zero = count == 0 && at == 19 && whole_digits[19] == '0';
  if (negative && !zero) text_[n++] = '-';
  std::memcpy(text_ + n, whole_digits + at, static_cast<std::size_t>(20 - at));
  n += static_cast<std::size_t>(20 - at);
  if (count > 0) {
    text_[n++] = '.';
    std::memcpy(text_ + n, digits, static_cast<std::size_t>(count));
    n += static_cast<std::size_t>(count);
  }
  // The longest text is a sign, 20 whole digits, a point and 18 decimals, 40 characters in all,
  // which text_ holds with room to spare.
  return {text_, n};
}

std::string decimal_text(std::int64_t num, std::int64_t den, int max_decimals) {
  // The string is built before the temporary DecimalText, and the buffer the view points into, is
  // gone.
  return std::string(DecimalText().of(num, den, max_decimals));
}

std::string ascii_text(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    // Without this cast a char that is signed would turn 0xE9 negative and miss the table; as a
    // byte it gives index 41, an 'e'.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 32 && byte <= 126)
      out += ch;
    else if (byte >= 0xC0)
      out += kLatin1Letters[byte - 0xC0];
    else
      out += '_';
  }
  return out;
}

std::string subfield(std::string_view latin1) {
  // Trimming comes first so that only blanks inside the text become '_'. One left in would read as
  // a separator and shift the subfields after it.
  latin1 = common::trim(latin1);
  if (latin1.empty()) return "X";
  std::string out = ascii_text(latin1);
  for (char& ch : out)
    if (ch == ' ') ch = '_';
  return out;
}

std::string birth_date_text(std::uint32_t day_number) {
  if (day_number == 0) return "X";
  const common::CivilDate date = common::civil_date(day_number);
  if (date.year < 1 || date.year > 9999) return "X";
  return date_text(date);
}

// Four parts come out whatever is unknown. The length is not limited here; edf_layout cuts the
// field to 80 characters.
std::string patient_field(std::string_view code, char sex, std::uint32_t birth_day, std::string_view name) {
  const std::string sex_text = (sex == 'M' || sex == 'F') ? std::string(1, sex) : "X";
  return subfield(code) + " " + sex_text + " " + birth_date_text(birth_day) + " " + subfield(name);
}

StartFields start_fields(std::uint32_t day_number, std::uint32_t seconds_of_day, std::uint64_t later) {
  StartFields fields;
  if (day_number == 0 || seconds_of_day >= 86400) return fields;
  // later may carry the start past midnight: 86399 seconds plus 2 gives 86401, which is the next
  // day at 00.00.01.
  const std::uint64_t seconds = seconds_of_day + later;
  const auto day = static_cast<std::int64_t>(day_number + seconds / 86400);
  const common::CivilDate date = common::civil_date(day);
  // The header year has two digits, and this range of 100 years gives each pair of digits one
  // meaning.
  if (date.year < 1985 || date.year > 2084) return fields;
  const auto time = static_cast<unsigned>(seconds % 86400);
  fields.date =
      two_digits(date.day) + "." + two_digits(date.month) + "." + two_digits(static_cast<unsigned>(date.year));
  fields.time = two_digits(time / 3600) + "." + two_digits(time / 60 % 60) + "." + two_digits(time % 60);
  fields.startdate = date_text(date);
  return fields;
}

std::string recording_field(const StartFields& start) { return "Startdate " + start.startdate + " X X Pravex"; }

}  // namespace pravex::edf
