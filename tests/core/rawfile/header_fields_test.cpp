/*
 * Checks how single header fields are looked up by name, and how date texts turn into day numbers,
 * seconds and ages. sample_file() gives one recording per format with known values, and number()
 * and text() unwrap an answer in the type the field should have. The same names are asked across
 * formats because the extension and the channel headers lie at different places in them. Days
 * count from 1 January of year 1 as day 1, so 28 February 2009 is 733466.
 */
#include "rawfile/header_fields.hpp"

#include <gtest/gtest.h>

#include "common/calendar.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::rawfile {
namespace {

using common::as_bytes;

BuiltRecording sample_file(std::uint16_t format) {
  RecordingBuilder b(format);
  b.rate(256).client("JDOE", "John Doe").date(2009, 2, 28).time_of_day(42934).machine_id(77);
  b.sequence_code(1234, 0).sequence_code(99, 3).sequence_code(7, 31);
  b.extension().LCODE = 2;
  b.extension().BSEX = 'M';
  b.extension().FILLER = "PB=422p and more text";  // longer than the 17-byte field
  b.extension().JDOB = 733184;
  // Exactly 32 characters, the full width of XGUID, so no NUL ends the stored text.
  b.extension().XGUID = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  auto c = b.add_channel();
  b.channel(c).DEVICETYPE = 3;
  const std::vector<std::int16_t> s(200, 5);  // enough bytes for the old formats' 60-byte extension
  b.channel_samples(c, s);
  return b.build();
}

// value() throws when the field is missing and std::get throws when it holds another type, so a
// wrong kind of answer fails the test as surely as a wrong value.
std::int64_t number(const std::optional<HeaderFieldValue>& v) { return std::get<std::int64_t>(v.value()); }
std::string text(const std::optional<HeaderFieldValue>& v) { return std::get<std::string>(v.value()); }

TEST(RawHeaderField, MainHeaderFieldsInEveryFormat) {
  for (std::uint16_t format : {104, 106, 108, 110}) {
    SCOPED_TRACE(format);
    const auto file = sample_file(format);
    const auto bytes = as_bytes(file.bytes);
    EXPECT_EQ(text(rawheaderfield(bytes, "FILETYPE")), "RAWD");
    EXPECT_EQ(number(rawheaderfield(bytes, "VERSION")), format);
    EXPECT_EQ(number(rawheaderfield(bytes, "DATECODE")), 733466);
    EXPECT_EQ(number(rawheaderfield(bytes, "TIMECODE")), 42934);
    EXPECT_EQ(text(rawheaderfield(bytes, "CLIENTCODE")), "JDOE");
    EXPECT_EQ(text(rawheaderfield(bytes, "CLIENTNAME")), "John Doe");
    EXPECT_EQ(number(rawheaderfield(bytes, "MACHINEID")), 77);
    EXPECT_EQ(number(rawheaderfield(bytes, "CLOCKRATE")), 256);
    EXPECT_EQ(number(rawheaderfield(bytes, "NUMBERCHANNELS")), 1);
    EXPECT_EQ(number(rawheaderfield(bytes, "DEVICETYPE")), 3);
    EXPECT_EQ(number(rawheaderfield(bytes, "SEQUENCECODE")), 1234);
    // The third argument turns messages on and the fourth picks one of the 32 sequence words, 0 to
    // 31.
    EXPECT_EQ(number(rawheaderfield(bytes, "SEQUENCECODE", 0, 3)), 99);
    EXPECT_EQ(number(rawheaderfield(bytes, "SEQUENCECODE", 0, 31)), 7);
    EXPECT_FALSE(rawheaderfield(bytes, "SEQUENCECODE", 0, 32));
    EXPECT_FALSE(rawheaderfield(bytes, "SEQUENCECODE", 0, -1));
  }
}

TEST(RawHeaderField, ExtensionFields) {
  // Format 104 is left out because it has no extension.
  for (std::uint16_t format : {106, 108, 110}) {
    SCOPED_TRACE(format);
    const auto file = sample_file(format);
    const auto bytes = as_bytes(file.bytes);
    EXPECT_EQ(number(rawheaderfield(bytes, "LCODE")), 2);
    EXPECT_EQ(number(rawheaderfield(bytes, "SUBSET")), 0);
    // BSEX was set to 'M' and comes back as its character code, 77.
    EXPECT_EQ(number(rawheaderfield(bytes, "BSEX")), 77);
    EXPECT_EQ(text(rawheaderfield(bytes, "FILLER")), "PB=422p and more ");
    EXPECT_EQ(number(rawheaderfield(bytes, "JDOB")), 733184);
  }
  const auto f110 = sample_file(110);
  EXPECT_EQ(text(rawheaderfield(as_bytes(f110.bytes), "XGUID")), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST(RawHeaderField, AllGivesTheEighteenNamesInTableOrder) {
  const auto file = sample_file(110);
  const auto all = rawheaderfield(as_bytes(file.bytes), "ALL");
  const auto& names = std::get<std::vector<std::string>>(all.value());
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), "FILETYPE");
  EXPECT_EQ(names[10], "LCODE");
  EXPECT_EQ(names.back(), "SEQUENCECODE");
}

TEST(RawHeaderField, NothingForUnknownNamesBadFilesAndMissingExtensions) {
  auto file = sample_file(110);
  EXPECT_FALSE(rawheaderfield(as_bytes(file.bytes), "clockrate"));  // names are exact
  EXPECT_FALSE(rawheaderfield(as_bytes(file.bytes), "NOSUCH"));
  EXPECT_FALSE(rawheaderfield(as_bytes(std::string_view(file.bytes).substr(0, 269)), "VERSION"));
  // The main header alone answers for its fields; the extension fields need more.
  const auto header_only = std::string_view(file.bytes).substr(0, 300);
  EXPECT_EQ(number(rawheaderfield(as_bytes(header_only), "CLOCKRATE")), 256);
  EXPECT_FALSE(rawheaderfield(as_bytes(header_only), "LCODE"));
  const auto f106 = sample_file(106);
  // The extension of format 106 starts at 570 and readers take 60 bytes, so a file of 629 bytes is
  // one short.
  EXPECT_FALSE(rawheaderfield(as_bytes(std::string_view(f106.bytes).substr(0, 629)), "FILLER"));
  // Channel 0's own header ends at 290, yet 569 bytes are too few: one short of the 570 where the
  // fifteen channel slots end.
  EXPECT_FALSE(rawheaderfield(as_bytes(std::string_view(f106.bytes).substr(0, 569)), "DEVICETYPE"));
  file.poke_u16(4, 105);
  EXPECT_FALSE(rawheaderfield(as_bytes(file.bytes), "CLOCKRATE"));
  EXPECT_FALSE(rawheaderfield(as_bytes(file.bytes), "ALL"));
}

TEST(RawHeaderField, MessagesOnlyWithPrt) {
  const auto file = sample_file(110);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(rawheaderfield(as_bytes(file.bytes), "NOSUCH", 1));
  // The same failing call is made with and without prt; the single line captured shows that only
  // one of them printed.
  EXPECT_FALSE(rawheaderfield(as_bytes(file.bytes), "NOSUCH", 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "NOSUCH  not in list\n");
}

TEST(RawDateOfBirth, DayNumbersOfDateTexts) {
  struct Case {
    const char* text;
    std::int64_t expected;
  };
  // Years below 8 get 2000 added and other short years 1900: 05 gives 2005, 09 gives 1909 and 150
  // gives 2050. A text that isn't a real date in three parts gives 0.
  const Case cases[] = {
      {"01/01/0001", 730486},  // year 1 is below 8: 2001
      {"02/28/09", common::day_number({1909, 2, 28})},
      {"5/22/2008", 733184},
      {"1/2/05", common::day_number({2005, 1, 2})},
      {"12/31/99", common::day_number({1999, 12, 31})},
      {"6/15/150", common::day_number({2050, 6, 15})},
      {" 7 / 4 / 1976 ", common::day_number({1976, 7, 4})},
      {"", 0},
      {"2/30/2001", 0},
      {"13/1/2000", 0},
      {"1/2", 0},
      {"1/2/3/4", 0},
      {"a/2/2000", 0},
      {"1/2/2000x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(rawdateofbirth(c.text), c.expected) << c.text;
}

TEST(RawDateTime, DateAndSecondsOfDay) {
  // 11:55:34 is 11 * 3600 + 55 * 60 + 34 = 42934 seconds. 11:55 without seconds doesn't count as a
  // time and gives noon, 43200, just like a date alone.
  EXPECT_EQ(rawdatetime("02/28/2009 11:55:34"), (DayAndSeconds{733466, 42934}));
  EXPECT_EQ(rawdatetime("02/28/2009 11:55"), (DayAndSeconds{733466, 43200}));
  EXPECT_EQ(rawdatetime("02/28/2009"), (DayAndSeconds{733466, 43200}));
  EXPECT_EQ(rawdatetime("02/28/2009 00:00:01.5 trailing"), (DayAndSeconds{733466, 1.5}));
  EXPECT_FALSE(rawdatetime("02/28/2009 aa:00:01"));
  EXPECT_FALSE(rawdatetime("02/28/2009 10:00:nan"));
  EXPECT_FALSE(rawdatetime("02-28-2009 10:00:00"));
  EXPECT_FALSE(rawdatetime(""));
}

TEST(RawAgeOfClient, DaysSinceBirthOver365_24) {
  const std::int64_t born = common::day_number({2000, 1, 1});
  // 3652 days after 1 January 2000 is 31 December 2009, and noon adds half a day. 3652.5 / 365.24
  // is just over 10, so the age passes 10 shortly before the tenth birthday.
  common::LocalNow now{common::civil_date(born + 3652), 12 * 3600};
  EXPECT_DOUBLE_EQ(rawageofclient("1/1/2000", now), 3652.5 / 365.24);
  EXPECT_GT(rawageofclient("1/1/2000", now), 10.0);
  EXPECT_EQ(rawageofclient("not a date", now), 0.0);
  EXPECT_GT(rawageofclient("1/1/2000"), 20.0);
}

}  // namespace
}  // namespace pravex::rawfile
