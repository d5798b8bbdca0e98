/*
 * Checks the three ways session figures are written out: JSON, CSV and a table for reading. Two
 * hand-made sessions go through all of them, one with every figure set and one lacking a start and
 * a reward rate. JSON and CSV must keep full precision and mark missing figures, while the table
 * rounds and lines up its columns.
 */
#include "session/figures_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace pravex::session {
namespace {

// The first file name holds a comma and quotes to force CSV quoting. The sessions have thresholds
// of different streams, 2 and 0, so neither alone supplies all the columns, and 1/3 shows where
// rounding happens.
std::vector<SessionFigures> two_sessions() {
  SessionFigures a;
  a.file = "CLIENTS/AB/SMR/a,\"b\".RAW";
  a.start = "2024-03-01T10:05:07";
  a.seconds = 120.5;
  a.feedback_periods = 2;
  a.feedback_seconds = 90;
  a.rewards = 30;
  a.rewards_by_minute = {10, 20, 0};
  a.rewards_per_minute = 20;
  a.marks = 1;
  a.thresholds = {{2, 5, 6.5, 4, 7}};
  SessionFigures b;
  b.file = "b.RAW";
  b.seconds = 10;
  b.rewards_by_minute = {0};
  b.thresholds = {{0, 1.0 / 3, 2, 1.0 / 3, 2}};
  return {a, b};
}

TEST(FiguresText, JsonHasEveryFigureWithNullsWhereNone) {
  const auto json = nlohmann::json::parse(figures_json(two_sessions()));
  ASSERT_EQ(json.size(), 2u);
  const auto& a = json[0];
  std::vector<std::string> keys;
  for (auto it = a.begin(); it != a.end(); ++it) keys.push_back(it.key());
  // Ten keys are the eight plain CSV columns plus the rewards by minute and the thresholds.
  EXPECT_EQ(keys.size(), 10u);
  EXPECT_EQ(a["file"], "CLIENTS/AB/SMR/a,\"b\".RAW");
  EXPECT_EQ(a["start"], "2024-03-01T10:05:07");
  EXPECT_EQ(a["seconds"], 120.5);
  EXPECT_EQ(a["rewards_by_minute"], nlohmann::json({10, 20, 0}));
  EXPECT_EQ(a["rewards_per_minute"], 20.0);
  EXPECT_EQ(a["thresholds"], nlohmann::json::parse(R"([{"stream":2,"first":5,"last":6.5,"min":4,"max":7}])"));
  EXPECT_TRUE(json[1]["start"].is_null());
  EXPECT_TRUE(json[1]["rewards_per_minute"].is_null());
  EXPECT_EQ(json[1]["thresholds"][0]["first"].get<double>(), 1.0 / 3);  // not rounded
}

TEST(FiguresText, CsvIsOneRowPerRecordingWithAColumnPerStreamFigure) {
  const std::string csv = figures_csv(two_sessions());
  // Threshold columns cover the streams that occur in any session, sorted, so 0 and 2 but no 1. A
  // session without a stream leaves its four cells empty to keep later cells in place. Quotes
  // inside a quoted cell are doubled, and rows end in CR LF.
  EXPECT_EQ(csv,
            "file,start,seconds,feedback_periods,feedback_seconds,rewards,rewards_per_minute,marks,"
            "threshold0_first,threshold0_last,threshold0_min,threshold0_max,"
            "threshold2_first,threshold2_last,threshold2_min,threshold2_max\r\n"
            "\"CLIENTS/AB/SMR/a,\"\"b\"\".RAW\",2024-03-01T10:05:07,120.5,2,90,30,20,1,,,,,5,6.5,4,7\r\n"
            "b.RAW,,10,0,0,0,,0,0.3333333333333333,2,0.3333333333333333,2,,,,\r\n");
}

TEST(FiguresText, TableColumnsLineUp) {
  const std::string table = figures_table(two_sessions());
  std::istringstream in(table);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  // Numbers are right-aligned: every line ends its "marks" column at the same place.
  const auto marks_end = lines[0].find("marks") + 5;
  EXPECT_EQ(lines[1].substr(marks_end - 1, 1), "1");
  EXPECT_EQ(lines[2].substr(marks_end - 1, 1), "0");
  EXPECT_NE(lines[2].find("0.33"), std::string::npos);
  // A missing start shows as a dash, so the column is not blank.
  EXPECT_EQ(lines[2].substr(lines[0].find("start"), 1), "-");
}

// Trailing zeros go after rounding: 0.999 becomes 1.00 and then "1". A tiny negative value must
// not end up as "-0".
TEST(FiguresText, FigureTextKeepsAtMostTwoDecimals) {
  const std::pair<double, const char*> cases[] = {{2400, "2400"}, {12.5, "12.5"}, {1.0 / 3, "0.33"},
                                                  {0.999, "1"},   {0, "0"},       {-0.001, "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(figure_text(value), text) << value;
}

}  // namespace
}  // namespace pravex::session
