/*
 * Converts dates to day numbers and back through the day count of std::chrono, shifted so that
 * 0001-01-01 is day 1, and turns clock times into local dates and texts.
 */
#include "common/calendar.hpp"

#include <chrono>

#include "common/text.hpp"

namespace pravex::common {

namespace {
// std::chrono counts days from 1970-01-01; day 1 of the suite is 0001-01-01.
constexpr std::int64_t kEpochShift = 719162;  // days from 0001-01-01 to 1970-01-01
}  // namespace

std::int64_t day_number(const CivilDate& date) {
  using namespace std::chrono;
  // The date is not checked here; a day past the month's end runs on into the next month, so 30
  // February 2001 counts as 2 March.
  const sys_days days{year_month_day{year{date.year}, month{date.month}, day{date.day}}};
  // The final 1 makes the count one-based: 1970-01-01 gives 0 + 719162 + 1 = 719163.
  return static_cast<std::int64_t>(days.time_since_epoch().count()) + kEpochShift + 1;
}

CivilDate civil_date(std::int64_t number) {
  using namespace std::chrono;
  const sys_days days{std::chrono::days{number - 1 - kEpochShift}};
  const year_month_day ymd{days};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

int weekday(std::int64_t number) {
  // Day 1 (1 January of year 1) was a Monday.
  auto r = (number - 1) % 7;
  // The remainder takes the sign of the dividend, so day 0 gives -1, which becomes 6, a Sunday.
  return static_cast<int>(r < 0 ? r + 7 : r);
}

LocalNow local_now() {
  // The clock is read once, so date and seconds agree even around midnight.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  LocalNow out;
  out.date = {tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)};
  out.seconds_of_day = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  return out;
}

std::string ctime_text(std::time_t when) {
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &when);
#else
  localtime_r(&when, &tm);
#endif
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The day is padded with a space, which keeps the text at 24 characters for four-digit years.
  return format_c("%s %s %2d %02d:%02d:%02d %d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
}

std::string ctime_text_now() { return ctime_text(std::time(nullptr)); }

}  // namespace pravex::common
