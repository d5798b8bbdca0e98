// pravex-cli edf: a recording as an EDF+ file, written atomically.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

class EdfCli : public ::testing::Test {
 protected:
  void SetUp() override {
    rawfile::RecordingBuilder b(110);
    b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(2560, 3), 256);
    b.add_channel();  // no samples: named on standard error
    using rawfile::ActionGroup;
    using rawfile::ActionKind;
    b.record(rawfile::make_code(ActionGroup::event, ActionKind::reward, 0), 300);
    b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), 700, "eyes closed");
    ASSERT_TRUE(b.write(dir / "rec.RAW"));
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  test::TempDir dir;
};

TEST_F(EdfCli, WritesTheFileAndNamesTheChannelLeftOut) {
  const auto r = run_cli({"edf", "--from", "1", "--to", "5", path("rec.RAW"), path("out.edf")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "edf: " + path("rec.RAW") + ": channel 2 (EEG Ch2) left out: it has no samples\n");
  const std::string bytes = test::read_bytes(dir / "out.edf");
  ASSERT_GE(bytes.size(), 768u);
  EXPECT_EQ(bytes.substr(8, 30), "AB123 X X Ann_Brown           ");
  EXPECT_EQ(bytes.substr(236, 8), "4       ");                // 1 s records from 1 s to 5 s
  EXPECT_NE(bytes.find("+1.734375\x14"), std::string::npos);  // 2.734375 s less the cut's 1 s
  EXPECT_NE(bytes.find("eyes closed"), std::string::npos);
  EXPECT_EQ(bytes.find("Ann Brown"), std::string::npos);
}

TEST_F(EdfCli, RewardsLeftOutAndAnonymized) {
  const auto with = run_cli({"edf", path("rec.RAW"), path("with.edf")});
  const auto without = run_cli({"edf", "--no-rewards", "--anonymize", path("rec.RAW"), path("without.edf")});
  ASSERT_EQ(with.exit_code, 0);
  ASSERT_EQ(without.exit_code, 0);
  const std::string a = test::read_bytes(dir / "with.edf"), b = test::read_bytes(dir / "without.edf");
  EXPECT_NE(a.find("+1.171875\x14"), std::string::npos);
  EXPECT_EQ(b.find("+1.171875\x14"), std::string::npos);
  EXPECT_EQ(b.substr(8, 8), "X X X X ");
  EXPECT_EQ(b.find("AB123"), std::string::npos);
}

TEST_F(EdfCli, FailuresExitOneNameTheFileAndLeaveNothing) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"edf", path("missing.RAW"), path("out.edf")}, "edf: " + path("missing.RAW") + ": does not exist\n"},
      {{"edf", path("rec.RAW"), path("no/such/folder/out.edf")},
       "edf: " + path("no/such/folder/out.edf") + ": cannot be written: "},
      {{"edf", "--from", "30", path("rec.RAW"), path("out.edf")},
       "edf: " + path("rec.RAW") + ": the range starts at 30 s, after the end of the recording (10 s)\n"},
  };
  for (const auto& c : cases) {
    const auto r = run_cli(c.args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // The cause is the last line (a channel left out may be named before it).
    const auto last = r.err.rfind('\n', r.err.size() - 2);
    EXPECT_EQ(r.err.substr(last == std::string::npos ? 0 : last + 1).rfind(c.err, 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.edf"));
  }
  EXPECT_EQ(run_cli({"edf", path("rec.RAW")}).exit_code, 2);
  EXPECT_EQ(run_cli({"edf", "--from", "-1", path("rec.RAW"), path("out.edf")}).exit_code, 2);
}

}  // namespace
}  // namespace pravex
