// Date texts of client records to the day numbers of recording headers.

#include "rawfile/header_fields.hpp"

#include <charconv>
#include <chrono>
#include <cmath>

#include "common/text.hpp"
#include "common/trace.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

// Kept index for index with HEADERFIELDCOND: rawheaderfield finds a name's position here and reads
// the same position there, so a name added, removed or moved here needs the same change in the
// other table.
const std::array<std::string_view, 18> HEADERFIELDNAMES{
    "FILETYPE",  "VERSION",   "DATECODE",       "TIMECODE",     "CLIENTCODE", "CLIENTNAME",
    "MACHINEID", "CLOCKRATE", "NUMBERCHANNELS", "FORMATSTRING", "LCODE",      "SUBSET",
    "BSEX",      "FILLER",    "JDOB",           "XGUID",        "DEVICETYPE", "SEQUENCECODE"};

namespace {
using HP = HeaderPart;
using HK = HeaderValueKind;
}  // namespace

// For a text row the width limits the search for the NUL; for a number it selects the read size.
// The SEQUENCECODE row gives only the first word, and the reader adds 4 bytes per step of its
// `offset` argument.
const std::array<HeaderFieldCond, 18> HEADERFIELDCOND{{
    {HP::raw, raw_offsets::FILETYPE, HK::text, FILETYPE_WIDTH},
    {HP::raw, raw_offsets::VERSION, HK::number, 2},
    {HP::raw, raw_offsets::DATECODE, HK::number, 4},
    {HP::raw, raw_offsets::TIMECODE, HK::number, 4},
    {HP::raw, raw_offsets::CLIENTCODE, HK::text, CLIENTCODE_WIDTH},
    {HP::raw, raw_offsets::CLIENTNAME, HK::text, CLIENTNAME_WIDTH},
    {HP::raw, raw_offsets::MACHINEID, HK::number, 4},
    {HP::raw, raw_offsets::CLOCKRATE, HK::number, 2},
    {HP::raw, raw_offsets::NUMBERCHANNELS, HK::number, 2},
    {HP::raw, raw_offsets::FORMATSTRING, HK::text, FORMATSTRING_WIDTH},
    {HP::extension, extension_offsets::LCODE, HK::number, 1},
    {HP::extension, extension_offsets::SUBSET, HK::number, 1},
    {HP::extension, extension_offsets::BSEX, HK::number, 1},
    {HP::extension, extension_offsets::FILLER, HK::text, FILLER_WIDTH},
    {HP::extension, extension_offsets::JDOB, HK::number, 4},
    {HP::extension, extension_offsets::XGUID, HK::text, XGUID_WIDTH},
    {HP::channel0, channel_offsets::DEVICETYPE, HK::number, 1},
    {HP::raw, raw_offsets::SEQUENCECODE, HK::sequence_word, 4},
}};

namespace {

void say(int prt, std::string_view message) {
  if (const auto trace = common::trace_for_level(prt)) trace(message);
}

// Dereferences the reads unchecked, so the caller must already know that `bytes` covers the field.
// A width other than 1 or 2 reads four bytes. Values are widened unsigned: 0xFFFFFFFF comes back
// as 4294967295, not -1.
std::int64_t number_at(ByteView bytes, std::size_t offset, std::size_t width) {
  switch (width) {
    case 1:
      return *common::read_u8(bytes, offset);
    case 2:
      return *common::read_u16(bytes, offset);
    default:
      return *common::read_u32(bytes, offset);
  }
}

}  // namespace

// Checks run from the header outwards, and each failure ends the call. Only fields outside the
// fixed header need more than its 270 bytes, so a file cut off after them still yields its
// CLIENTCODE, for example.
std::optional<HeaderFieldValue> rawheaderfield(ByteView file, std::string_view fieldname, int prt, int offset) {
  if (file.size() < RAW_HEADER_SIZE) {
    say(prt, "header struct error");
    return std::nullopt;
  }
  const ByteView header = file.first(RAW_HEADER_SIZE);
  const auto version = *common::read_u16(header, raw_offsets::VERSION);
  if (!is_valid_format(version)) return std::nullopt;
  // Answered only after the size and version checks, so even the list of names needs an acceptable
  // header.
  if (fieldname == "ALL") return std::vector<std::string>(HEADERFIELDNAMES.begin(), HEADERFIELDNAMES.end());

  std::size_t index = 0;
  while (index < HEADERFIELDNAMES.size() && HEADERFIELDNAMES[index] != fieldname) ++index;
  if (index == HEADERFIELDNAMES.size()) {
    say(prt, std::string(fieldname) + "  not in list");
    return std::nullopt;
  }
  const HeaderFieldCond& cond = HEADERFIELDCOND[index];

  ByteView part = header;
  if (cond.part != HeaderPart::raw) {
    // Format 110 keeps its extension before the channel headers; the older formats keep
    // 15 channel slots first and the extension after them (format 104 has none, but its
    // "extension" bytes are read from the same place all the same).
    ByteView extension;
    ByteView channel0;
    if (version == 110) {
      // The extension and the first channel header adjoin (270 + 64 = 334), so one check of 84
      // bytes covers both slices; the file must hold at least 354 bytes.
      if (!common::fits(file, FORMAT110_EXTENSION_OFFSET, FORMAT110_EXTENSION_SIZE + CHANNEL_HEADER_SIZE)) {
        say(prt, "seek error to extras");
        return std::nullopt;
      }
      extension = file.subspan(FORMAT110_EXTENSION_OFFSET, FORMAT110_EXTENSION_SIZE);
      channel0 = file.subspan(FORMAT110_CHANNEL_BASE, CHANNEL_HEADER_SIZE);
    } else {
      // Requires all 15 slots, bytes 270 to 569, though only the first is used. Together with the
      // next check, even DEVICETYPE needs 630 bytes in these formats.
      if (!common::fits(file, OLD_FORMAT_CHANNEL_BASE, OLD_FORMAT_CHANNEL_SLOTS * CHANNEL_HEADER_SIZE)) {
        say(prt, "error reading chds");
        return std::nullopt;
      }
      if (!common::fits(file, OLD_FORMAT_EXTENSION_OFFSET, OLD_FORMAT_EXTENSION_READ)) {
        say(prt, "extra header struct error");
        return std::nullopt;
      }
      extension = file.subspan(OLD_FORMAT_EXTENSION_OFFSET, OLD_FORMAT_EXTENSION_READ);
      channel0 = file.subspan(OLD_FORMAT_CHANNEL_BASE, CHANNEL_HEADER_SIZE);
    }
    part = cond.part == HeaderPart::extension ? extension : channel0;
  }

  switch (cond.kind) {
    case HeaderValueKind::text:
      // The text ends at its first NUL, or at the full width if the field has none. Copying it
      // into a string frees the result from the lifetime of `file`.
      return std::string(cstring(*common::read_chars(part, cond.offset, cond.width), cond.width));
    case HeaderValueKind::number:
      return number_at(part, cond.offset, cond.width);
    case HeaderValueKind::sequence_word:
      // Tested while still signed, because a negative value would turn into a huge unsigned offset
      // in the cast below. Index 31 reads bytes 258 to 261, the last word before CONTROLOFFSET.
      if (offset < 0 || offset > 31) return std::nullopt;
      return number_at(part, cond.offset + 4 * static_cast<std::size_t>(offset), 4);
  }
  return std::nullopt;
}

namespace detail {

// Blanks go first, then one sign, then digits only: " -12 " gives -12, while "+ 5", "1.5" and a
// lone sign give nothing.
std::optional<std::int64_t> parse_whole(std::string_view text) {
  text = common::trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Nine digits are far beyond any date part and keep the value clear of overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// The parts come as month, day, year. "3/4/07" becomes 4 March 2007 and "3/4/08" becomes 4 March
// 1908, since the century turns at 8.
std::optional<common::CivilDate> rawdb(std::string_view dob) {
  const auto parts = common::split(dob, '/');
  if (parts.size() != 3) return std::nullopt;
  auto year = parse_whole(parts[2]);
  const auto month = parse_whole(parts[0]);
  const auto day = parse_whole(parts[1]);
  if (!year || !month || !day) return std::nullopt;
  if (*year < 1900) *year += (*year < 8) ? 2000 : 1900;
  // Must stand before the casts to int and unsigned, which would distort negative or oversized
  // parts. It is only a coarse range test; the calendar check below rejects dates such as
  // 2/30/2020.
  if (*year < 1 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(*year)},
                                        std::chrono::month{static_cast<unsigned>(*month)},
                                        std::chrono::day{static_cast<unsigned>(*day)}};
  if (!ymd.ok()) return std::nullopt;
  return common::CivilDate{static_cast<int>(*year), static_cast<unsigned>(*month), static_cast<unsigned>(*day)};
}

}  // namespace detail

namespace {

// from_chars refuses a leading plus, so it is removed by hand. It also accepts "inf" and "nan" and
// stops quietly at trailing characters, hence the tests for a finite value and for the end of the
// text.
std::optional<double> parse_seconds(std::string_view text) {
  text = common::trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The 0 for a bad text cannot be mistaken for a date, because rawdb accepts no year below 1 and
// day numbers start at 1.
std::int64_t rawdateofbirth(std::string_view dob) {
  const auto date = detail::rawdb(dob);
  return date ? common::day_number(*date) : 0;
}

std::optional<DayAndSeconds> rawdatetime(std::string_view datetime) {
  const auto blank = datetime.find(' ');
  // Without a blank, `blank` is npos and substr takes the whole text as the date. A text that
  // starts with a blank leaves an empty date and so gives nothing.
  const auto date = detail::rawdb(datetime.substr(0, blank));
  if (!date) return std::nullopt;
  double seconds = 12 * 3600;
  if (blank != std::string_view::npos) {
    auto time = datetime.substr(blank + 1);
    // Keeps only what stands between the first and second blank; two blanks in a row leave an
    // empty time, which means noon.
    time = time.substr(0, time.find(' '));
    const auto parts = common::split(time, ':');
    // The number of parts decides between default and failure: "10:30" has two and stays at noon
    // (43200), whereas "10:xx:00" has three, one unreadable, and fails the whole text.
    // "10:30:15.5" gives 36000 + 1800 + 15.5 = 37815.5.
    if (parts.size() == 3) {
      const auto h = detail::parse_whole(parts[0]);
      const auto m = detail::parse_whole(parts[1]);
      const auto s = parse_seconds(parts[2]);
      if (!h || !m || !s) return std::nullopt;
      seconds = static_cast<double>(*h * 3600 + *m * 60) + *s;
    }
  }
  return DayAndSeconds{common::day_number(*date), seconds};
}

// Birth counts from midnight, and the time of day in `now` adds a fraction of a day. At midnight
// 36524 days after birth the result is 36524 / 365.24 = 100. A birth date after `now` gives a
// negative age.
double rawageofclient(std::string_view dob, const common::LocalNow& now) {
  const auto date = detail::rawdb(dob);
  if (!date) return 0.0;
  const double days = static_cast<double>(common::day_number(now.date) - common::day_number(*date)) +
                      static_cast<double>(now.seconds_of_day) / 86400.0;
  return days / 365.24;
}

// Reads the clock at each call; pass `now` to the other overload for a repeatable result.
double rawageofclient(std::string_view dob) { return rawageofclient(dob, common::local_now()); }

}  // namespace pravex::rawfile
