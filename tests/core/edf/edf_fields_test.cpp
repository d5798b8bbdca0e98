// The header texts and decimal numbers of the EDF+ writer.
#include "edf/edf_fields.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/calendar.hpp"

namespace pravex::edf {
namespace {

// The text has at most eight characters, sign and point included, and decimals are cut to what
// fits: 32767 * 0.0732421875 is 2399.9267578125 and becomes "2399.927". Trailing zeros are
// dropped, and a tiny negative value gives "0" without a sign.
TEST(EdfNumber, FitsEightCharactersWithTheMostDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {-32768.0, "-32768"},
      {32767.0, "32767"},
      {-2400.0, "-2400"},
      {32767 * 0.0732421875, "2399.927"},
      {-32768 * 0.0732421875, "-2400"},
      {0.5, "0.5"},
      {-0.000000001, "0"},
      {99999999.0, "99999999"},
      {-3276.8, "-3276.8"},
  };
  for (const auto& c : cases) EXPECT_EQ(edf_number(c.value).value_or("none"), c.text) << c.value;
  // Nine digits, or a minus and eight digits, do not fit, and no text is given in place of a
  // shortened number.
  EXPECT_FALSE(edf_number(123456789.0));
  EXPECT_FALSE(edf_number(-12345678.0));
}

// Nine decimals at most by default. Rounding can carry into the whole part:
// 999999999999/1000000000000 becomes "1". INT64_MIN is among the cases because its magnitude does
// not fit a positive int64.
TEST(DecimalText, ExactWhenTheFractionEndsElseRounded) {
  const struct {
    std::int64_t num, den;
    const char* text;
  } cases[] = {
      {0, 256, "0"},
      {1, 256, "0.00390625"},
      {1920, 256, "7.5"},
      {-576, 256, "-2.25"},
      {1, 3, "0.333333333"},
      {2, 3, "0.666666667"},
      {999999999999, 1000000000000, "1"},
      {-1, 3000000000, "0"},
      {12, 10, "1.2"},
      {65535 * 256 * 3 + 1, 65535 * 256, "3.00000006"},
      {-19999999999, 10000000000, "-2"},
      {INT64_MIN, 1, "-9223372036854775808"},
      {INT64_MAX, 1, "9223372036854775807"},
      // Powers of two, divided by shifts: the rounding and the carry as for any other.
      {1, 1 << 30, "0.000000001"},
      {3, 1 << 30, "0.000000003"},
      {(1 << 20) - 1, 1 << 20, "0.999999046"},
      {-(1 << 30) + 1, 1 << 30, "-0.999999999"},
      {65536 * 3 + 32768, 65536, "3.5"},
      {(std::int64_t{1} << 31) - 1, std::int64_t{1} << 31, "1"},
  };
  // One object serves all the denominators in turn, so anything kept from an earlier fraction
  // would show as a difference from decimal_text.
  DecimalText reused;
  for (const auto& c : cases) {
    EXPECT_EQ(decimal_text(c.num, c.den), c.text) << c.num << "/" << c.den;
    EXPECT_EQ(reused.of(c.num, c.den), c.text) << c.num << "/" << c.den;
  }
  // The third argument is the number of decimals. Halves round away from zero, 3.5 to 4 and -3.5
  // to -4, and 0.001 at two decimals leaves a plain "0".
  EXPECT_EQ(decimal_text(7, 2, 0), "4");
  EXPECT_EQ(decimal_text(-7, 2, 0), "-4");
  EXPECT_EQ(decimal_text(1, 1000, 2), "0");
}

// Outer blanks are trimmed and each inner one becomes an underscore, so the field still splits at
// its blanks into four parts. Byte 0xEB comes out as a plain e, 0x01 and 0xA9 as underscores.
// Birth day 0 means unknown, while day 1 is a real date, and a lower-case sex letter counts as
// unknown.
TEST(PatientField, SubfieldsWithoutBlanksAndUnknownsAsX) {
  const auto dob = static_cast<std::uint32_t>(common::day_number({1991, 6, 17}));
  EXPECT_EQ(patient_field("AB 12", 'F', dob, "Zo\xeb  Li"), "AB_12 F 17-JUN-1991 Zoe__Li");
  EXPECT_EQ(patient_field("", 'm', 0, "   "), "X X X X");
  EXPECT_EQ(patient_field(" C1 ", 'M', 1, "\x01name\xa9"), "C1 M 01-JAN-0001 _name_");
}

// Two-digit years cover 1985 to 2084. The third input moves the start on by seconds: 86000 + 800
// is 86800, one day and 400 s, hence 00.06.40 on the next day. A time of 86400 is no time of day
// and makes the whole start unknown.
TEST(StartFields, DatesOutsideTheWindowGiveTheClippingDate) {
  const auto day = [](int y, unsigned m, unsigned d) {
    return static_cast<std::uint32_t>(common::day_number({y, m, d}));
  };
  const struct {
    std::uint32_t day, time;
    std::uint64_t later;
    const char *date, *clock, *startdate;
  } cases[] = {
      {day(2009, 2, 28), 42934, 0, "28.02.09", "11.55.34", "28-FEB-2009"},
      {day(1985, 1, 1), 0, 0, "01.01.85", "00.00.00", "01-JAN-1985"},
      {day(2084, 12, 31), 86399, 0, "31.12.84", "23.59.59", "31-DEC-2084"},
      {day(2084, 12, 31), 86399, 1, "01.01.85", "00.00.00", "X"},  // a cut that moves it past 2084
      {day(2024, 2, 28), 86000, 800, "29.02.24", "00.06.40", "29-FEB-2024"},
      {0, 3600, 0, "01.01.85", "00.00.00", "X"},
      {day(2085, 1, 1), 0, 0, "01.01.85", "00.00.00", "X"},
      {day(1984, 12, 31), 0, 0, "01.01.85", "00.00.00", "X"},
      {day(2000, 1, 1), 86400, 0, "01.01.85", "00.00.00", "X"},
  };
  for (const auto& c : cases) {
    const StartFields f = start_fields(c.day, c.time, c.later);
    EXPECT_EQ(f.date, c.date) << c.day;
    EXPECT_EQ(f.time, c.clock) << c.day;
    EXPECT_EQ(f.startdate, c.startdate) << c.day;
  }
  EXPECT_EQ(recording_field(start_fields(0, 0)), "Startdate X X X Pravex");
}

}  // namespace
}  // namespace pravex::edf
