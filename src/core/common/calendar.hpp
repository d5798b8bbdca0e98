#pragma once
// Proleptic Gregorian calendar with absolute day numbers (day 1 is 1 January of year 1),
// the form in which recording headers store dates, and the local time texts that logs and
// value files are stamped with.
//
//   day_number({2000, 2, 29}) == 730179;   civil_date(730179) == CivilDate{2000, 2, 29};
//   weekday(day_number({2026, 12, 15})) == 1;     // a Tuesday
//   ctime_text_now();                             // "Wed Jun 30 21:49:08 1993"

#include <cstdint>
#include <ctime>
#include <string>

namespace pravex::common {

struct CivilDate {
  int year = 1;
  unsigned month = 1;  // 1..12
  unsigned day = 1;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

std::int64_t day_number(const CivilDate& date);
CivilDate civil_date(std::int64_t day_number);
// Day of the week of an absolute day number: 0 Monday .. 6 Sunday.
int weekday(std::int64_t day_number);

struct LocalNow {
  CivilDate date;
  int seconds_of_day = 0;
};
LocalNow local_now();

// Local time as C's ctime gives it without the line end: "Wed Jun 30 21:49:08 1993".
std::string ctime_text(std::time_t when);
std::string ctime_text_now();

}  // namespace pravex::common
