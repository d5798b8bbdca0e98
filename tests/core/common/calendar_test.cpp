/*
 * Checks the conversion between dates and day numbers in both directions, with weekdays counted
 * from Monday as 0.
 */
#include "common/calendar.hpp"

#include <gtest/gtest.h>

namespace pravex::common {
namespace {

TEST(Calendar, DayNumbersOfKnownDates) {
  struct Case {
    CivilDate date;
    std::int64_t number;
  };
  // Day 1 is 1 January of year 1. Year 4 adds one leap day, giving 1461, and 1 March 1900 is right
  // only if 1900 has no 29 February.
  const Case cases[] = {{{1, 1, 1}, 1},         {{1, 12, 31}, 365},      {{4, 12, 31}, 4 * 365 + 1},
                        {{1970, 1, 1}, 719163}, {{2000, 2, 29}, 730179}, {{1900, 3, 1}, 693655}};
  for (const auto& c : cases) {
    EXPECT_EQ(day_number(c.date), c.number) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    EXPECT_EQ(civil_date(c.number), c.date);
  }
}

TEST(Calendar, RoundTripAcrossCenturies) {
  for (std::int64_t n = 1; n < 800000; n += 997) EXPECT_EQ(day_number(civil_date(n)), n);
}

TEST(Calendar, WeekdayOfDayOneIsMonday) {
  EXPECT_EQ(weekday(1), 0);
  EXPECT_EQ(weekday(day_number({2026, 12, 15})), 1);  // a Tuesday
}

TEST(Calendar, CtimeTextHasFixedWidth) { EXPECT_EQ(ctime_text(0).size(), 24u); }

}  // namespace
}  // namespace pravex::common
