// pravex-cli list, dump and demo.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

// Writes a recording whose listing line can be worked out by hand. Day 733466, counted from 1
// January of year 1 as day 1, is 2009-02-28, and 42934 seconds after midnight is 11:55:34. At 256
// samples a second, `seconds` is also the length shown: 90 gives 1:30.
void recording(const fs::path& path, std::size_t seconds, const char* site) {
  rawfile::RecordingBuilder b(106);
  b.date(733466).time_of_day(42934).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(seconds * 256, 1));
  b.text_record(0x4000, 0, site);
  test::write_bytes(path, b.build().bytes);
}

// Every test starts with a client folder of two recordings. The subfolders differ in case and the
// lengths and sites differ too, so the listing lines show order, padding and lower-casing.
class FilesCli : public testing::Test {
 protected:
  void SetUp() override {
    recording(dir_ / "client" / "SMR" / "A.RAW", 90, "C3-A1");
    recording(dir_ / "client" / "alpha" / "B.RAW", 61, "Pz");
  }
  fs::path client() const { return dir_.path() / "client"; }
  test::TempDir dir_;
};

TEST_F(FilesCli, ListWhyNamesEachLeftOutFile) {
  test::write_bytes(client() / "SMR" / "C.RAW", "RAWD");
  const auto quiet = run_cli({"list", client().string()});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  const auto r = run_cli({"list", "--why", client().string()});
  EXPECT_EQ(r.exit_code, 0);
  // The reasons go to standard error only, so the listing itself is the same with and without
  // --why.
  EXPECT_EQ(r.out, quiet.out);
  EXPECT_NE(r.err.find("list: left out: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("C.RAW: the file holds 4 bytes, fewer than the 270 of a recording header"), std::string::npos)
      << r.err;
}

TEST_F(FilesCli, ListPrintsOneLinePerRecordingInListingOrder) {
  const auto r = run_cli({"list", client().string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The folder name is lower-cased and padded to four columns plus a space, so \"alpha\" pushes
  // its line one column to the right. The site is padded to 17 columns: 2 + 15 for Pz, 5 + 12 for
  // C3-A1.
  EXPECT_EQ(r.out, "alpha 2009-02-28 11:55 { 1:01}   Pz" + std::string(15, ' ') + "\n" +
                       "smr  2009-02-28 11:55 { 1:30}   C3-A1" + std::string(12, ' ') + "\n");
}

TEST_F(FilesCli, ListWithPathsPcodeAndShowpath) {
  const auto r = run_cli({"list", "--paths", "--showpath", "--pcode", "SMR", client().string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The printed path carries the lower-cased folder name, although the folder was created as SMR.
  EXPECT_EQ(r.out, "smr  2009-02-28 11:55 { 1:30}   C3-A1" + std::string(12, ' ') + "(CCIRI:A.RAW)\t" +
                       (client() / "smr" / "A.RAW").string() + "\n");
}

TEST_F(FilesCli, ListWithoutRecordingsAndUsageErrors) {
  const auto none = run_cli({"list", (dir_.path() / "nobody").string()});
  EXPECT_EQ(none.exit_code, 1);
  // A folder without recordings is reported in exactly one line.
  EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1);
  EXPECT_TRUE(none.out.empty());
  EXPECT_EQ(run_cli({"list"}).exit_code, 2);
}

TEST_F(FilesCli, DumpOfAFileAndOfAFolder) {
  const auto file = run_cli({"dump", (client() / "SMR" / "A.RAW").string()});
  ASSERT_EQ(file.exit_code, 0) << file.err;
  EXPECT_NE(file.out.find("RawHeader"), std::string::npos);
  EXPECT_NE(file.out.find("CLOCKRATE      256"), std::string::npos);
  // The length counts the block's 14-byte header as well: 14 + 256 samples of 2 bytes = 526.
  EXPECT_NE(file.out.find("first block: BLOCKLENGTH 526"), std::string::npos);

  const auto folder = run_cli({"dump", "--folder", client().string()});
  ASSERT_EQ(folder.exit_code, 0) << folder.err;
  EXPECT_NE(folder.out.find("2 paths\n"), std::string::npos);
  EXPECT_NE(folder.out.find("(CCIRI:B.RAW)"), std::string::npos);
  // The site text is the only control record that the helper writes.
  EXPECT_NE(folder.out.find("control records: 1"), std::string::npos);

  test::write_bytes(dir_ / "junk.raw", "not a recording");
  EXPECT_EQ(run_cli({"dump", (dir_ / "junk.raw").string()}).exit_code, 1);
  EXPECT_EQ(run_cli({"dump"}).exit_code, 2);
}

TEST(DemoCli, MakesAnInstallation) {
  test::TempDir dir;
  const auto r = run_cli({"demo", (dir / "Vantor").string(), "--seed", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "Vantor" / "BIN" / "SETTINGS" / "prefdict.pkl"));
  const auto listed = run_cli({"list", (dir / "Vantor" / "CLIENTS" / "JDOE").string()});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_GE(std::count(listed.out.begin(), listed.out.end(), '\n'), 3);

  // A regular file stands where a parent folder is needed, so the installation cannot be created.
  test::write_bytes(dir / "file", "x");
  const auto bad = run_cli({"demo", (dir / "file" / "x").string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_FALSE(bad.err.empty());
}

// A disk that takes no more (a file size limit stands in for it): the file and the cause
// are named, and no file is left half written.
TEST(DemoCli, AFullDiskIsNamedWithItsCause) {
  test::TempDir dir;
  // Going over the limit normally kills a process with SIGXFSZ. The trap ignores that signal, and
  // an ignored signal stays ignored across exec, so the tool sees a failed write and can report
  // it.
  const auto r = test::run_command("trap '' XFSZ; ulimit -f 100; exec " + test::shell_quote(PRAVEX_CLI) + " demo " +
                                   test::shell_quote((dir / "Vantor").string()));
  EXPECT_EQ(r.exit_code, 1);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the text.
  EXPECT_EQ(r.err.rfind("demo: cannot write " + (dir / "Vantor").string(), 0), 0u) << r.err;
  EXPECT_NE(r.err.find(": File too large"), std::string::npos) << r.err;
  for (const auto& e : fs::recursive_directory_iterator(dir / "Vantor"))
    EXPECT_FALSE(e.path().filename().string().find(".tmp") != std::string::npos) << e.path();
}

}  // namespace
}  // namespace pravex
