// Reading listing lines back (the viewer's filter and "go to time") and the exact time
// texts of the analysis rows.
#include "actions/listing_lines.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"

namespace pravex::actions {
namespace {

// Builds its input with the real writer, item_line, so the reader is tested against the layout the
// listing has. Times count 1/256 second.
std::string line(std::uint32_t time, const char* label, const char* value = "", const char* purpose = "") {
  std::string l = item_line(time, ActionText{label, value, purpose});
  l.pop_back();  // the line end
  return l;
}

// Labels match with or without their trailing blank, as "Mark" and "Mark " show, and a settings
// label may carry an index such as "(2)". Text that fits no known label, the empty line included,
// falls to other.
TEST(ListingLines, KindFollowsTheLabelColumn) {
  struct Case {
    std::string line;
    LineKind kind;
  };
  const Case cases[] = {
      {line(0, "Key", "F5", "Begin/pause feedback"), LineKind::key},
      {line(256, "Mark"), LineKind::mark},
      {line(256, "Mark ", "", "eyes closed"), LineKind::mark},
      {line(300, "Run"), LineKind::run},
      {line(300, "Pause"), LineKind::pause},
      {line(300, "reward"), LineKind::reward},
      {summary_line(4).substr(0, summary_line(4).size() - 1), LineKind::reward},
      {line(1, "Threshold(2) ", "12.5"), LineKind::settings},
      {line(1, "Stage", "3"), LineKind::settings},
      {line(1, "Reward mode(0) ", "1.0"), LineKind::settings},
      {line(1, "AGoal(0) ", "AG=On %=40 often=5 min=2 max=30"), LineKind::settings},
      {line(1, "Event(15) ", "7"), LineKind::settings},
      {line(1, "Quit session"), LineKind::other},
      {line(1, "unknown group 11"), LineKind::other},
      {line(1, "misc ???"), LineKind::other},
      // A value that looks like a label does not count: only the label column does.
      {line(1, "Site(0) ", "Key "), LineKind::settings},
      {line(200u * 60 * 256, "Key", "F2"), LineKind::key},  // three-digit minutes
      {"", LineKind::other},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_line(c.line), c.kind) << "[" << c.line << "]";
}

// The result is in hundredths of a second: 7 * 256 + 128 units are 7.5 s, so 750.
TEST(ListingLines, TimeOfALine) {
  EXPECT_EQ(line_hundredths(line(0, "Run")), 0u);
  EXPECT_EQ(line_hundredths(line(7 * 256 + 128, "Run")), 750u);
  EXPECT_EQ(line_hundredths(line(12 * 60 * 256 + 7 * 256, "Run")), 72700u);
  // 15359 units are 59.996 s, which rounds to 60.00 without a carry into the minutes. Reading must
  // therefore accept 60 seconds here, although parse_time_text refuses "0:60" when typed.
  EXPECT_EQ(line_hundredths(line(15359, "Run")), 6000u);  // written " 0:60.00"
  EXPECT_EQ(line_hundredths(line(150u * 60 * 256, "Run")), 900000u);
  // No time is told apart from time 0: the summary and the empty line give an empty optional,
  // while a line at the start gives 0.
  EXPECT_FALSE(line_hundredths(summary_line(2)));
  EXPECT_FALSE(line_hundredths(""));
}

// A lone number means minutes, so "3" is 180 s or 18000, and ":45" leaves the minutes at 0. One
// decimal counts tenths, so "0:07.5" is 750; a third decimal is refused.
TEST(ListingLines, TypedTimes) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> hundredths;
  };
  const Case cases[] = {
      {"12:30", 75000}, {" 1:05 ", 6500}, {"0:07.5", 750}, {"0:07.25", 725}, {"3", 18000},  {":45", 4500}, {"0:60", {}},
      {"1:5x", {}},     {"", {}},         {"a:10", {}},    {"1:05.123", {}}, {"-1:00", {}}, {"1:", {}},    {"1::2", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_time_text(c.text), c.hundredths) << c.text;
}

TEST(ActionRows, TimeTexts) {
  EXPECT_EQ(seconds_text(0), "0");
  EXPECT_EQ(seconds_text(256), "1");
  EXPECT_EQ(seconds_text(1920), "7.5");
  // seconds_text is exact: one unit is 1/256 s, which needs eight decimals, and trailing zeros are
  // dropped. The largest 32-bit time must keep all its digits too, which single precision could
  // not hold.
  EXPECT_EQ(seconds_text(1), "0.00390625");
  EXPECT_EQ(seconds_text(15359), "59.99609375");
  EXPECT_EQ(seconds_text(0xFFFFFFFFu), "16777215.99609375");
  EXPECT_EQ(minutes_text(1920), "0:07.50");
  EXPECT_EQ(minutes_text(15359), "0:60.00");
  EXPECT_EQ(minutes_text(150u * 60 * 256), "150:00.00");
}

// The times show both columns: 520 / 256 is 2.03125 in seconds and 0:02.03 in the rounded time.
// Labels keep their trailing blank, and the Latin-1 byte E9 comes out as UTF-8 C3 A9.
TEST(ActionRows, CsvQuotesOnlyWhatNeedsIt) {
  const std::vector<ActionRow> rows = {
      {512, "Mark ", "", "caf\xe9", 15, 19, 0},
      {520, "Mark ", "", "a \"b\", c", 15, 19, 0},
      {600, "Mark ", "", "two\nlines", 15, 19, 0},
  };
  // finish must follow the last add, because it closes the JSON array; the text is read from the
  // stream after that.
  const auto written = [](RowFormat format, const std::vector<ActionRow>& given) {
    std::ostringstream out;
    RowWriter writer(format, out);
    for (const auto& r : given) writer.add(r);
    writer.finish();
    return out.str();
  };
  EXPECT_EQ(written(RowFormat::csv, rows),
            "seconds,time,label,value,purpose,group,action,stream\r\n"
            "2,0:02.00,Mark ,,caf\xc3\xa9,15,19,0\r\n"
            "2.03125,0:02.03,Mark ,,\"a \"\"b\"\", c\",15,19,0\r\n"
            "2.34375,0:02.34,Mark ,,\"two\nlines\",15,19,0\r\n");
  // Without rows the output is still a valid, empty array.
  EXPECT_EQ(written(RowFormat::json, {}), "[\n]\n");
  // The comma stands between rows and not after the last one. Whole seconds are written "2.0" here
  // but "2" in CSV.
  EXPECT_EQ(written(RowFormat::json, {rows[0], rows[0]}),
            "[\n{\"seconds\":2.0,\"time\":\"0:02.00\",\"label\":\"Mark \",\"value\":\"\",\"purpose\":\"caf\xc3\xa9\","
            "\"group\":15,\"action\":19,\"stream\":0},\n"
            "{\"seconds\":2.0,\"time\":\"0:02.00\",\"label\":\"Mark \",\"value\":\"\",\"purpose\":\"caf\xc3\xa9\","
            "\"group\":15,\"action\":19,\"stream\":0}\n]\n");
}

}  // namespace
}  // namespace pravex::actions
