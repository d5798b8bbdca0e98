// pravex-cli actions, info and records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "actions/action_listing.hpp"
#include "common/text.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

using rawfile::RecordingBuilder;
using test::run_cli;

// Runs the command line's actions, info and records commands on small recordings and checks exit
// code, standard output and error text. SetUp writes the recordings into a temporary folder before
// each test: one complete, one without events and one cut short, while missing.raw is never
// written. Expected listings come from actions::report_actions, so those tests check how the
// command delivers a listing, not its wording; info and records are held against literal JSON.
// Exit code 1 means the command failed on its input or output, 2 that it was called wrongly.
class RecordingCli : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingBuilder b(110);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(600, 1), 256);
    b.text_record(0x4000, 0, "C3-A1").text_record(0x4002, 0, "F\xe9z");  // "Féz" in ISO 8859-1
    // The event number that info reports is the middle two hex digits of the code: 0xF100 gives
    // 16, 0xF0F0 gives 15 and 0xF130 gives 19. The info and records tests spell out these codes,
    // times and their order, so a record added here changes both.
    b.number_record(0xF100, 256, 0).number_record(0xF0F0, 300, 0).number_record(0xF0F0, 310, 0);
    b.text_record(0xF130, 512, "caf\xe9").number_record(0xF110, 600, 0);
    ASSERT_TRUE(b.write(dir / "good.raw"));
    RecordingBuilder none(106);
    ASSERT_TRUE(none.write(dir / "none.raw"));
    auto cut = b.build();
    // Four bytes less leave the last control record incomplete, which the reader reports as
    // running past the end of the file.
    cut.bytes.resize(cut.bytes.size() - 4);
    ASSERT_TRUE(cut.write(dir / "cut.raw"));
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  test::TempDir dir;
};

TEST_F(RecordingCli, ActionsPrintsTheListingExactly) {
  for (int rewards : {0, 1}) {
    const auto r =
        rewards ? run_cli({"actions", "--rewards", path("good.raw")}) : run_cli({"actions", path("good.raw")});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, *actions::report_actions(dir / "good.raw", rewards, true, nullptr, nullptr));
    // Standard output keeps bare line feeds; CRLF line ends belong to the file that --save writes.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_EQ(r.out.find("reward") != std::string::npos, rewards == 1);
  }
}

TEST_F(RecordingCli, ActionsWithoutAListingSaysSoOnOneLine) {
  for (const char* name : {"none.raw", "cut.raw", "missing.raw"}) {
    const auto r = run_cli({"actions", path(name)});
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_EQ(r.out, "") << name;
    // Exactly one line end, so a cause is given and nothing follows it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << name;
  }
}

TEST_F(RecordingCli, UnreadableRecordingsNameTheCause) {
  const auto cut = run_cli({"actions", path("cut.raw")});
  EXPECT_EQ(cut.exit_code, 1);
  EXPECT_TRUE(cut.err.starts_with("actions: the recording cannot be read: " + path("cut.raw") + ": control "))
      << cut.err;
  EXPECT_NE(cut.err.find("runs past the end of the file"), std::string::npos) << cut.err;
  const auto none = run_cli({"actions", path("none.raw")});
  // The whole error text is compared here: unlike the message for the cut file, this one has no
  // "actions: " in front.
  EXPECT_EQ(none.err, "File has no events recorded!!! (" + path("none.raw") + ")\n");
  for (const char* command : {"info", "records"}) {
    const auto r = run_cli({command, path("missing.raw")});
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_NE(r.err.find(path("missing.raw") + ": does not exist"), std::string::npos) << r.err;
  }
  const auto records = run_cli({"records", path("cut.raw")});
  EXPECT_NE(records.err.find("runs past the end of the file"), std::string::npos) << records.err;
}

TEST_F(RecordingCli, ActionsSaveWritesTheToolsFile) {
  // --options reads the installation's options file; without one rewards stay off.
  std::filesystem::create_directories(dir / "inst/Utilities");
  test::write_bytes(dir / "inst/Utilities/pravex.ini", "[pravex]\r\nshowrewards=1\r\n");
  struct Case {
    std::vector<std::string> flags;
    int rewards;
  };
  // The last case gives no --rewards: the 1 must come from showrewards=1 in the options file of
  // the installation named by --install-dir.
  const Case cases[] = {
      {{}, 0},
      {{"--rewards"}, 1},
      {{"--options", "--install-dir", path("inst")}, 1},
  };
  for (const auto& c : cases) {
    // Without this, the file saved by the previous case could satisfy the comparison below even if
    // nothing new were written.
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directories(dir / "out");
    std::vector<std::string> args{"actions"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    for (const std::string& a : {std::string("--save"), path("out"), path("good.raw")}) args.push_back(a);
    const auto r = run_cli(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // With --save, standard output holds the path of the written file and not the listing.
    EXPECT_EQ(r.out, (dir / "out/good_acts.txt").string() + "\n");
    EXPECT_EQ(test::read_bytes(dir / "out/good_acts.txt"),
              common::with_crlf(*actions::report_actions(dir / "good.raw", c.rewards, true, nullptr, nullptr)))
        << c.rewards;
  }
  // The options of an installation that is not there are not quietly taken as the defaults.
  const auto missing = run_cli(
      {"actions", "--options", "--install-dir", path("no-such-install"), "--save", path("out"), path("good.raw")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("no-such-install"), std::string::npos) << missing.err;
}

TEST_F(RecordingCli, ActionsSaveCreatesAMissingFolderAsExportDoes) {
  // None of the three nested folders exists beforehand.
  const auto r = run_cli({"actions", "--save", path("made/for/it"), path("good.raw")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, (dir / "made/for/it/good_acts.txt").string() + "\n");
  EXPECT_EQ(test::read_bytes(dir / "made/for/it/good_acts.txt"),
            common::with_crlf(*actions::report_actions(dir / "good.raw", 0, true, nullptr, nullptr)));
}

TEST_F(RecordingCli, ActionsSaveFailuresSayWhyOnOneLine) {
  // A folder that is not empty takes the place of the output file, so good.raw has a listing but
  // cannot be saved. For none.raw the run already fails for want of a listing.
  std::filesystem::create_directories(dir / "out/good_acts.txt/blocker");
  for (const char* name : {"good.raw", "none.raw"}) {
    const auto r = run_cli({"actions", "--save", path("out"), path(name)});
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // --rewards and --options each settle the rewards choice, so giving both is a usage error even
  // though the recording is good.
  EXPECT_EQ(run_cli({"actions", "--rewards", "--options", path("good.raw")}).exit_code, 2);
}

TEST_F(RecordingCli, UsageErrorsExitWithTwo) {
  EXPECT_EQ(run_cli({"actions"}).exit_code, 2);
  EXPECT_EQ(run_cli({"actions", "--nonsense", path("good.raw")}).exit_code, 2);
  EXPECT_EQ(run_cli({"info"}).exit_code, 2);
  EXPECT_EQ(run_cli({"records"}).exit_code, 2);
}

TEST_F(RecordingCli, InfoPrintsTheSummary) {
  const auto r = run_cli({"info", path("good.raw")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Names are stored at 0x4000 and 0x4002, so the first and third site are filled and the second
  // and fourth stay empty. The ISO 8859-1 bytes of the recording must arrive as UTF-8.
  const auto expected = nlohmann::json::parse(
      R"({"length":600,"rate":256,"events":[[16,256],[15,300],[15,310],[19,512,"café"],[17,600]],)"
      R"("sites":[3,"C3-A1","","Féz",""]})");
  EXPECT_EQ(nlohmann::json::parse(r.out), expected);
  // Comparing parsed objects ignores the order of their keys, so the order is checked on the raw
  // text.
  EXPECT_EQ(r.out.substr(0, 10), R"({"length":)");  // keys in the documented order

  for (const char* name : {"cut.raw", "missing.raw"}) {
    const auto bad = run_cli({"info", path(name)});
    EXPECT_EQ(bad.exit_code, 1) << name;
    EXPECT_EQ(bad.out, "") << name;
    EXPECT_FALSE(bad.err.empty()) << name;
  }
  // A recording without events is a success for info and records, though actions fails on it.
  const auto empty = run_cli({"info", path("none.raw")});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(nlohmann::json::parse(empty.out),
            nlohmann::json::parse(R"({"length":0,"rate":256,"events":[],"sites":[0,"","","",""]})"));
}

TEST_F(RecordingCli, RecordsPrintsEveryRecordWithItsPayloadInHex) {
  const auto r = run_cli({"records", path("good.raw")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["status"], 0);
  // Two site names and five events make seven records, in the order SetUp adds them.
  ASSERT_EQ(json["records"].size(), 7u);
  EXPECT_EQ(json["records"][0],
            nlohmann::json::parse(R"({"size":16,"code":16384,"time":0,"payload":"43332d4131000000"})"));
  // The payload is the stored bytes, not converted: "café" is 63 61 66 e9, with the ISO 8859-1 e9
  // kept, filled up with zeros to eight bytes.
  EXPECT_EQ(json["records"][5]["payload"], "636166e900000000");

  const auto bad = run_cli({"records", path("cut.raw")});
  EXPECT_EQ(bad.exit_code, 1);
  // Unlike info, records still prints a document when it fails: the status is not zero and the
  // list is empty.
  EXPECT_EQ(nlohmann::json::parse(bad.out), nlohmann::json::parse(R"({"status":256,"records":[]})"));
  const auto none = run_cli({"records", path("none.raw")});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::parse(R"({"status":0,"records":[]})"));
}

}  // namespace
}  // namespace pravex
