// pravex-cli export writes only below --out, one file per recording, never over a
// recording or through a link: links planted in the recordings folder or below --out,
// recordings whose names differ only in case, a blank --out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/edict.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::run_cli;
using test::write_bytes;

std::string small_recording(std::uint32_t seconds) {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(seconds).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(512, 1));
  b.number_record(0xF100, 10, 0).number_record(0xF120, 20, 0);
  return b.build().bytes;
}

class ExportTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    env = config::default_edict(dir / "install");
    fs::create_directories(env.PROGRAMPATH / "BIN");
    smr = env.RAWPATH / "AB" / "SMR";
    write_bytes(smr / "24012201.RAW", small_recording(1000));
  }
  test::CommandResult run_export(const fs::path& out, const char* format = "edf") {
    return run_cli({"export", "--install-dir", (dir / "install").string(), "--format", format, "--out", out.string()});
  }
  test::TempDir dir;
  config::Edict env;
  fs::path smr;
};

// Exporting into the recordings folder itself, where someone planted the output's name as
// a link to the recording: the link is refused, the recording keeps its bytes.
TEST_F(ExportTargets, APlantedLinkInTheRecordingsFolderIsNotWrittenThrough) {
  const std::string recording = read_bytes(smr / "24012201.RAW");
  fs::create_symlink(smr / "24012201.RAW", smr / "24012201.edf");
  fs::create_symlink(smr / "24012201.RAW", smr / "24012201_acts.txt");
  for (const char* format : {"edf", "txt"}) {
    const auto r = run_export(env.RAWPATH, format);
    EXPECT_EQ(r.exit_code, 1) << format << r.err;
    EXPECT_NE(r.err.find("it is a symbolic link"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes(smr / "24012201.RAW"), recording);
    EXPECT_TRUE(fs::is_symlink(smr / "24012201.edf"));
  }
}

// A link at OUT/<client> (or deeper) would carry the files outside --out: refused, and
// no folder is made through it.
TEST_F(ExportTargets, ALinkBelowTheOutputFolderIsRefusedAtEveryLevel) {
  write_bytes(env.RAWPATH / "CD" / "AT" / "24012202.RAW", small_recording(2000));
  const fs::path out = dir / "out";
  fs::create_directories(out / "CD");
  fs::create_directories(dir / "away");
  fs::create_directory_symlink(dir / "away", out / "AB");
  fs::create_directory_symlink(dir / "away", out / "CD" / "AT");
  const auto r = run_export(out);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("0 written, 2 left out"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find((out / "AB").string() + " on the way is a symbolic link"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find((out / "CD" / "AT").string() + " on the way is a symbolic link"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(dir / "away"));
}

// "X.RAW" and "x.raw" would share one output where the output folder ignores case: each
// gets its own file, and the renamed one is named in a note.
TEST_F(ExportTargets, RecordingsWhoseNamesDifferOnlyInCaseGetAFileEach) {
  write_bytes(smr / "X.RAW", small_recording(3000));
  write_bytes(smr / "x.raw", small_recording(4000));
  write_bytes(smr / "x_2.RAW", small_recording(5000));  // the obvious second name is taken
  for (const char* format : {"edf", "txt"}) {
    const fs::path out = dir / (std::string("out-") + format);
    const auto r = run_export(out, format);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("4 written, 0 left out"), std::string::npos) << r.out;
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(out / "AB" / "SMR")) names.insert(e.path().filename().string());
    const std::string ext = std::string(format) == "edf" ? ".edf" : "_acts.txt";
    ASSERT_EQ(names.size(), 4u);
    EXPECT_TRUE(names.contains("24012201" + ext));
    EXPECT_TRUE(names.contains("x_2" + ext));
    // The twin listed first keeps its name; the other is written as the next free one.
    const bool upper_kept = names.contains("X" + ext);
    EXPECT_TRUE(names.contains(upper_kept ? "x_3" + ext : "X_3" + ext));
    const fs::path renamed = smr / (upper_kept ? "x.raw" : "X.RAW");
    const fs::path kept = smr / (upper_kept ? "X.RAW" : "x.raw");
    EXPECT_NE(r.err.find(renamed.string() + ": written as " + (upper_kept ? "x_3" : "X_3") + ext + ", since " +
                         kept.string() + " is written as " + (upper_kept ? "X" : "x") + ext +
                         " (the two names differ only in case)"),
              std::string::npos)
        << r.err;
  }
}

// An output folder that cannot hold the files is refused once, before any recording is
// read, with one line naming it; a missing one is made.
TEST_F(ExportTargets, TheOutputFolderIsCheckedOnceBeforeAnyRecording) {
  write_bytes(env.RAWPATH / "CD" / "AT" / "24012202.RAW", small_recording(2000));
  struct Case {
    const char* what;
    fs::path out;
    int exit_code;
    const char* said;
  };
  write_bytes(dir / "a-file", "kept");
  write_bytes(dir / "plain", "kept");
  const std::vector<Case> cases = {
      {"a regular file", dir / "a-file", 1, "the output folder is a file, not a folder"},
      {"below a regular file", dir / "plain" / "out", 1, "the output folder cannot be made"},
      {"missing, two levels deep", dir / "new" / "deeper", 0, "2 written, 0 left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = run_export(c.out, "txt");
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.exit_code == 0) {
      EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
      continue;
    }
    // One line, not one per recording.
    EXPECT_EQ(r.err.rfind("export: " + c.out.string() + ": " + c.said, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_bytes(dir / "a-file"), "kept");
  }
}

TEST_F(ExportTargets, ABlankOutputFolderNameIsRefused) {
  const auto r = run_export(dir / " ");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("is blank"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / " "));
}

}  // namespace
}  // namespace pravex
