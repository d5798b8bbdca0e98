/*
 * Checks how the control records of a recording become a text listing: the time and column layout,
 * the folding of repeated rewards, the order by time, and the result when there is nothing to list
 * or the file cannot be read. Most recordings are built in memory and go through listing(), and
 * labels() cuts the result down to its label column where the rest does not matter. The tests on
 * files compare the ways in with each other: action_listing gives a status and an outcome,
 * report_actions returns or streams the text and writes messages to a console, and get_list and
 * for_each_action give the single items.
 */
#include "actions/action_listing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::actions {
namespace {

using rawfile::RecordingBuilder;

// The top four bits are the group, the next eight the action and the low four the stream: 0xF0F0
// is group 15, action 15, stream 0, and 0xF100 is action 16.
constexpr std::uint16_t kReward = 0xF0F0, kRun = 0xF100, kPause = 0xF110, kMark = 0xF120;

// Gives nullopt for every status but listed, so an empty string still means that records were
// found. Tests that dereference the result rely on their recording having records.
std::optional<std::string> listing(const RecordingBuilder& b, int rewards) {
  const auto file = b.build();
  auto listed = action_listing(common::as_bytes(file.bytes), rewards);
  if (listed.status != ListingStatus::listed) return std::nullopt;
  return std::move(listed.text);
}

// The label column of every line (summary lines show as "+N").
std::vector<std::string> labels(const std::string& text) {
  // Item lines have the time and two blanks in columns 0 to 9 and the label in the next 18. That
  // holds only below 100 minutes, as longer times push the label to the right.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("          rewards", 0) == 0) {
      // The count starts at column 36 and " more" takes the last 5 characters: a line of 42 leaves
      // 42 - 36 - 5 = 1 character, so "2 more" becomes "+2".
      out.push_back("+" + line.substr(36, line.size() - 36 - 5));
    } else {
      const auto label = line.substr(10, 18);
      // For a blank label find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an
      // empty string.
      out.push_back(label.substr(0, label.find_last_not_of(' ') + 1));
    }
  }
  return out;
}

// The records lie one second apart, the first at 256 (1 s), so sorting by time cannot change the
// given order.
RecordingBuilder sequence(std::initializer_list<std::uint16_t> codes) {
  RecordingBuilder b;
  std::uint32_t t = 0;
  for (auto code : codes) b.number_record(code, t += 256, 0);
  return b;
}

TEST(AppendTime, MatchesPrintfOfTheExactValue) {
  for (std::uint32_t minutes : {0u, 1u, 9u, 10u, 99u, 100u, 1234u}) {
    // A minute has 60 * 256 = 15360 ticks, so each possible seconds value is tried for each of the
    // minutes.
    for (std::uint32_t rest = 0; rest < 15360; ++rest) {
      const std::uint32_t time = minutes * 15360 + rest;
      std::string ours;
      append_time(ours, time);
      // Dividing by 256 is exact in a double, and so is taking off the whole minutes. The expected
      // text is therefore rounded once, from the true value.
      const double t = time / 256.0;
      const double m = std::floor(t / 60);
      char expected[64];
      std::snprintf(expected, sizeof expected, "%2d:%05.2f", static_cast<int>(m), t - 60 * m);
      ASSERT_EQ(ours, expected) << time;
    }
  }
  std::string text;
  append_time(text, 1824);  // 7.125 s: the tie goes to the even digit
  EXPECT_EQ(text, " 0:07.12");
  text.clear();
  // Minutes are split off before the seconds are rounded, so 59.996 becomes 60.00 and does not
  // carry over to 1:00.00.
  append_time(text, 15359);  // 1/256 s short of a minute
  EXPECT_EQ(text, " 0:60.00");
  text.clear();
  // 4294967295 is 279620 minutes and 4095 ticks, or 15.996 s. The minutes grow past two digits
  // instead of being cut.
  append_time(text, 0xffffffff);
  EXPECT_EQ(text, "279620:16.00");
}

TEST(ItemLine, PadsLabelAndValueColumns) {
  EXPECT_EQ(item_line(0, ActionText{"Run", "", ""}), " 0:00.00  Run                                 \n");
  EXPECT_EQ(item_line(1920, ActionText{"Threshold(2) ", "12.5", ""}),
            " 0:07.50  Threshold(2)       12.5             \n");
  // The label is longer than its 18 columns and the value longer than its 16. Neither is cut; the
  // rest of the line moves right, with one blank still between the columns.
  EXPECT_EQ(item_line(15360 * 12, ActionText{"unknown action code ", "12345678901234567", "p"}),
            "12:00.00  unknown action code  12345678901234567 p\n");
  EXPECT_EQ(summary_line(2), "          rewards                   2 more\n");
}

TEST(ReportActions, ListsAWholeRecordingExactly) {
  RecordingBuilder b;
  b.text_record(0x4000, 0, "C3-A1");
  b.double_record(0x6002, 1920, 12.5);
  b.key_record(0xF01F, 2560, 113, 0);
  b.number_record(kRun, 3000, 0);
  b.number_record(kReward, 3100, 0);
  b.number_record(kReward, 3200, 0);
  b.text_record(0xF130, 3300, "eyes closed");
  b.number_record(0xB123, 15359, 0);
  b.number_record(0xF140, 15360 * 3 + 128, 0);
  const std::string expected =
      " 0:00.00  Site(0)            C3-A1            \n"
      " 0:07.50  Threshold(2)       12.5             \n"
      " 0:10.00  Key                F2               Reward style\n"
      " 0:11.72  Run                                 \n"
      " 0:12.11  reward                              \n"
      "          rewards                   1 more\n"
      " 0:12.89  Mark                                eyes closed\n"
      " 0:60.00  unknown group 11                    \n"
      " 3:00.50  Quit session                        \n";
  EXPECT_EQ(listing(b, 1), expected);
  std::string hidden = expected;
  // Removes the reward line of 47 characters and the summary line of 43, line ends included: 2 *
  // 47 - 4 = 90. With rewards at 0 both must vanish.
  hidden.erase(hidden.find(" 0:12.11"), 2 * 47 - 4);
  EXPECT_EQ(listing(b, 0), hidden);
}

TEST(ReportActions, FoldsRunsOfRewards) {
  struct Case {
    std::initializer_list<std::uint16_t> codes;
    std::vector<std::string> shown;
  };
  // The count of rewards starts again only once a summary line has been written. In the first case
  // Run follows a single reward, so no summary appears and the next two rewards are both folded
  // into "+2". In the second case "+1" was written before Run, so the next reward is shown again.
  const Case cases[] = {
      {{kReward, kRun, kReward, kReward, kPause}, {"reward", "Run", "+2", "Pause"}},
      {{kReward, kReward, kRun, kReward, kPause}, {"reward", "+1", "Run", "reward", "Pause"}},
      {{kRun, kReward, kReward, kReward}, {"Run", "reward"}},  // no summary after the last item
      {{kReward}, {"reward"}},
      {{kReward, kReward, kReward, kMark, kReward, kMark}, {"reward", "+2", "Mark", "reward", "Mark"}},
  };
  for (const auto& c : cases) {
    const auto text = listing(sequence(c.codes), 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(labels(*text), c.shown);
    const auto hidden = listing(sequence(c.codes), 0);
    std::vector<std::string> without;
    for (const auto& l : c.shown)
      if (l != "reward" && l[0] != '+') without.push_back(l);
    if (without.empty()) {
      EXPECT_EQ(hidden, std::string());  // records exist: an empty listing, not none
    } else {
      EXPECT_EQ(labels(*hidden), without);
    }
  }
}

TEST(ReportActions, SortsByTimeKeepingFileOrderForEqualTimes) {
  RecordingBuilder b;
  b.number_record(kPause, 500, 0).number_record(kRun, 100, 0).number_record(kMark, 500, 0);
  // The second control block puts a record of time 100 after the one in the first block, so the
  // tie between Run and Quit session has to be settled across blocks.
  b.new_control_block().number_record(0xF140, 100, 0).number_record(kRun, 0, 0);
  EXPECT_EQ(labels(*listing(b, 1)), (std::vector<std::string>{"Run", "Run", "Quit session", "Pause", "Mark"}));
  test::TempDir dir;
  ASSERT_TRUE(b.write(dir / "r.raw"));
  const auto items = get_list(dir / "r.raw", nullptr);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].time, 0u);
  EXPECT_EQ(items[2], (ActionItem{100, 15, 20, 0, std::string(8, '\0')}));
  EXPECT_EQ(items[4].action, 18);
}

TEST(ReportActions, OneOrTwoRecordsAreListed) {
  EXPECT_EQ(labels(*listing(sequence({kRun}), 1)), (std::vector<std::string>{"Run"}));
  EXPECT_EQ(labels(*listing(sequence({kRun, kPause}), 0)), (std::vector<std::string>{"Run", "Pause"}));
}

TEST(ReportActions, NoListingWithoutRecordsOrForABrokenFile) {
  test::TempDir dir;
  RecordingBuilder empty;
  ASSERT_TRUE(empty.write(dir / "empty.raw"));
  auto broken_file = sequence({kRun, kPause}).build();
  // Cutting 3 bytes leaves the first record whole and the last one incomplete. The whole file must
  // then count as unreadable, with not even the first record returned.
  broken_file.bytes.resize(broken_file.bytes.size() - 3);
  ASSERT_TRUE(broken_file.write(dir / "broken.raw"));
  test::write_bytes(dir / "short.raw", "RAWD");

  std::ostringstream console;
  EXPECT_FALSE(report_actions(dir / "empty.raw", 1, true, nullptr, &console));
  EXPECT_EQ(console.str(), "No events???  " + (dir / "empty.raw").string() + "\n");
  for (const char* name : {"broken.raw", "short.raw", "missing.raw"}) {
    // Emptied for each file, as the comparison below takes in the whole console text.
    console.str("");
    EXPECT_FALSE(report_actions(dir / name, 1, true, nullptr, &console)) << name;
    const std::string path = (dir / name).string();
    EXPECT_EQ(console.str(), "failed to find  " + path + "\nNo events???  " + path + "\n") << name;
    EXPECT_TRUE(get_list(dir / name, nullptr).empty());
  }
}

TEST(ActionListing, NoEventsIsToldFromCannotRead) {
  test::TempDir dir;
  RecordingBuilder empty;
  ASSERT_TRUE(empty.write(dir / "empty.raw"));
  auto broken_file = sequence({kRun, kPause}).build();
  const auto cut_at = broken_file.bytes.size() - 3;
  broken_file.bytes.resize(cut_at);
  ASSERT_TRUE(broken_file.write(dir / "broken.raw"));
  ASSERT_TRUE(sequence({kRun, kPause}).write(dir / "good.raw"));

  const auto none = action_listing(dir / "empty.raw", 1);
  EXPECT_EQ(none.status, ListingStatus::no_events);
  // A recording without records was still read successfully; only the status tells it from a
  // listing.
  EXPECT_TRUE(none.outcome.ok());

  const auto broken = action_listing(dir / "broken.raw", 1);
  EXPECT_EQ(broken.status, ListingStatus::unreadable);
  EXPECT_EQ(broken.outcome.status, common::ReadStatus::truncated);
  // The offset named is where the cut record starts, not where the data ends.
  EXPECT_EQ(broken.outcome.message(), (dir / "broken.raw").string() + ": control record at byte " +
                                          std::to_string(broken_file.records.back()) +
                                          " runs past the end of the file (" + std::to_string(cut_at) + " bytes)");

  const auto missing = action_listing(dir / "missing.raw", 1);
  EXPECT_EQ(missing.status, ListingStatus::unreadable);
  EXPECT_EQ(missing.outcome.message(), (dir / "missing.raw").string() + ": does not exist");

  const auto good = action_listing(dir / "good.raw", 1);
  EXPECT_EQ(good.status, ListingStatus::listed);
  EXPECT_EQ(good.text, *report_actions(dir / "good.raw", 1, true, nullptr, nullptr));

  // Item by item, the same statuses; nothing is visited unless the whole recording reads.
  for (const char* name : {"empty.raw", "broken.raw", "missing.raw", "good.raw"}) {
    SCOPED_TRACE(name);
    std::vector<ActionItem> seen;
    const auto walked = for_each_action(dir / name, [&](const ActionRef& r) {
      seen.push_back(ActionItem{r.time, r.group, r.action, r.stream, std::string(r.payload)});
    });
    const auto whole = action_listing(dir / name, 1);
    EXPECT_EQ(walked.status, whole.status);
    EXPECT_EQ(walked.outcome.message(), whole.outcome.message());
    // For the broken file both lists must be empty although its first record is intact.
    EXPECT_EQ(seen, get_list(dir / name, nullptr));
  }
}

TEST(ReportActions, WritesToAStreamWhenNotAskedToReturn) {
  test::TempDir dir;
  RecordingBuilder b;
  for (std::uint32_t i = 0; i < 3000; ++i) b.number_record(i % 3 ? kRun : kPause, i, 0);  // more than one chunk
  ASSERT_TRUE(b.write(dir / "r.raw"));
  std::ostringstream out;
  // The false result means that no text was returned, not that writing failed. The name differs in
  // case from the file written, so the lookup has to ignore case.
  EXPECT_FALSE(report_actions(dir / "R.RAW", 0, false, &out, nullptr));
  EXPECT_EQ(out.str(), *report_actions(dir / "r.raw", 0, true, nullptr, nullptr));
  // None of these records is a reward, so each gives one full line of 47 characters even with
  // rewards at 0.
  EXPECT_EQ(out.str().size(), 3000u * 47);
}

}  // namespace
}  // namespace pravex::actions
