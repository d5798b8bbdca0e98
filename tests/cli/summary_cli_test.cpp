// pravex-cli summary: figures of given recordings and of a client's sessions.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

// The demo installation is built once and shared through dir_; the tests put their own recordings
// beside it. They use different file names, so they do not depend on the order they run in.
class SummaryCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    const auto made = demo::make_demo_installation(dir_->path() / "demo", 1);
    ASSERT_TRUE(made) << made.error;
    // 300 bytes of 0x07 do not make a readable recording. The client test needs this file to get a
    // named error and exit code 1 while the intact sessions are still summarised.
    test::write_bytes(dir_->path() / "demo/CLIENTS/JDOE/SMR/99123101.RAW", std::string(300, '\x07'));
  }
  static void TearDownTestSuite() { delete dir_; }
  static fs::path install() { return dir_->path() / "demo"; }
  // Gives a 90 s recording from 01:00:00 with feedback from 0 to 30 s, one reward at 10 s and
  // threshold 1 set to 12.5. The sample count follows the rate, so 256 and 250 both last 90 s;
  // rate 0 leaves the channel without samples.
  static std::string write(const char* name, std::uint16_t rate) {
    rawfile::RecordingBuilder b;
    b.rate(rate).date(2024, 5, 6).time_of_day(3600);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(rate * 90u, 0), 4096);
    const auto event = [&](rawfile::ActionKind kind, std::uint32_t seconds) {
      // Record times count in 1/256 s whatever the sample rate is: the pause at 30 s is stored as
      // 7680.
      b.number_record(rawfile::make_code(rawfile::ActionGroup::event, kind, 0), seconds * 256, 0);
    };
    event(rawfile::ActionKind::feedback_start, 0);
    event(rawfile::ActionKind::reward, 10);
    event(rawfile::ActionKind::feedback_pause, 30);
    b.double_record(rawfile::make_code(rawfile::ActionGroup::threshold, rawfile::ActionKind::set, 1), 0, 12.5);
    const fs::path path = dir_->path() / name;
    EXPECT_TRUE(b.write(path));
    return path.string();
  }
  static test::TempDir* dir_;
};
test::TempDir* SummaryCli::dir_ = nullptr;

TEST_F(SummaryCli, ClientSessionsInStartOrderWithTheDamagedOneNamed) {
  // The folder is named JDOE, so the lower-case argument also checks that case is ignored.
  const auto r = run_cli({"summary", "--install-dir", install().string(), "--client", "jdoe", "--format", "json"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("summary: "), std::string::npos);
  EXPECT_NE(r.err.find("99123101.RAW: "), std::string::npos) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  // With fewer than two sessions the order loop below would compare nothing.
  ASSERT_GE(json.size(), 2u);
  // The timestamps are ISO text, so comparing them as strings compares the times; equal starts
  // would fail.
  for (std::size_t i = 1; i < json.size(); ++i)
    EXPECT_LT(json[i - 1]["start"].get<std::string>(), json[i]["start"].get<std::string>());
  for (const auto& s : json) {
    EXPECT_NE(s["file"].get<std::string>().find("JDOE"), std::string::npos);
    EXPECT_GT(s["rewards"].get<int>(), 0);
    EXPECT_FALSE(s["thresholds"].empty());
  }
}

TEST_F(SummaryCli, GivenRecordingsAsCsvAndTable) {
  const std::string a = write("a.RAW", 256), b = write("b.RAW", 250);
  const auto csv = run_cli({"summary", "--format", "csv", a, b});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  const std::string header =
      "file,start,seconds,feedback_periods,feedback_seconds,rewards,rewards_per_minute,marks,"
      "threshold1_first,threshold1_last,threshold1_min,threshold1_max\r\n";
  // The rate of 2 per minute is one reward over the 30 s of feedback, not over the 90 s recorded.
  // The only threshold record is first, last, minimum and maximum at once.
  EXPECT_EQ(csv.out, header + a + ",2024-05-06T01:00:00,90,1,30,1,2,0,12.5,12.5,12.5,12.5\r\n" + b +
                         ",2024-05-06T01:00:00,90,1,30,1,2,0,12.5,12.5,12.5,12.5\r\n");
  const auto table = run_cli({"summary", a});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_EQ(table.out.substr(0, 4), "file");
  EXPECT_NE(table.out.find("2024-05-06T01:00:00"), std::string::npos);
}

TEST_F(SummaryCli, FailuresAndUsage) {
  const std::string good = write("good.RAW", 256), zero = write("zero.RAW", 0);
  // The unusable recording stands before the good one, so this also checks that a failure does not
  // end the run.
  const auto r = run_cli({"summary", "--format", "json", zero, good, (dir_->path() / "none.RAW").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("zero.RAW: CLOCKRATE at byte 114 is 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("none.RAW: does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out).size(), 1u);  // the good one still given

  const auto no_client = run_cli({"summary", "--install-dir", install().string(), "--client", "NOBODY"});
  EXPECT_EQ(no_client.exit_code, 1);
  EXPECT_NE(no_client.err.find("no client NOBODY"), std::string::npos) << no_client.err;
  // A missing installation is a failure while running, exit code 1. The three calls below are
  // wrong usage, exit code 2: nothing to summarise, a client together with a file, and an unknown
  // format.
  EXPECT_EQ(run_cli({"summary", "--install-dir", (dir_->path() / "x").string(), "--client", "JDOE"}).exit_code, 1);

  EXPECT_EQ(run_cli({"summary"}).exit_code, 2);
  EXPECT_EQ(run_cli({"summary", "--install-dir", install().string(), "--client", "JDOE", good}).exit_code, 2);
  EXPECT_EQ(run_cli({"summary", "--format", "xml", good}).exit_code, 2);
}

}  // namespace
}  // namespace pravex
