// pravex-cli edf: a recording as an EDF+ file, written atomically.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "rawfile/action_code.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

// Gives each test a fresh rec.RAW of 10 s (2560 samples at 256 per second) with one usable
// channel, one without samples, a reward and a text mark. The tests below depend on these numbers,
// so a change here shifts their expected onsets and record counts.
class EdfCli : public ::testing::Test {
 protected:
  void SetUp() override {
    rawfile::RecordingBuilder b(110);
    b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(2560, 3), 256);
    b.add_channel();  // no samples: named on standard error
    using rawfile::ActionGroup;
    using rawfile::ActionKind;
    // Times are counted in samples: 300 / 256 is 1.171875 s for the reward and 700 / 256 is
    // 2.734375 s for the text. Both are exact binary fractions, so the onsets can be compared as
    // text without rounding.
    b.record(rawfile::make_code(ActionGroup::event, ActionKind::reward, 0), 300);
    b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), 700, "eyes closed");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a recording
    // that was not written.
    ASSERT_TRUE(b.write(dir / "rec.RAW"));
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  test::TempDir dir;
};

// Leaving a channel out is not a failure: the file is written, the exit code stays 0 and the
// channel is named on standard error.
TEST_F(EdfCli, WritesTheFileAndNamesTheChannelLeftOut) {
  const auto r = run_cli({"edf", "--from", "1", "--to", "5", path("rec.RAW"), path("out.edf")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "edf: " + path("rec.RAW") + ": channel 2 (EEG Ch2) left out: it has no samples\n");
  const std::string bytes = test::read_bytes(dir / "out.edf");
  // An EDF header takes 256 bytes plus 256 for each signal. One channel and the annotation signal
  // make 768, so the fixed offsets read below are inside the file.
  ASSERT_GE(bytes.size(), 768u);
  // The patient field starts at byte 8 and separates its parts by spaces, so the space inside the
  // name has to become an underscore. Sex and birth date are not set in the fixture and appear as
  // X.
  EXPECT_EQ(bytes.substr(8, 30), "AB123 X X Ann_Brown           ");
  EXPECT_EQ(bytes.substr(236, 8), "4       ");                // 1 s records from 1 s to 5 s
  EXPECT_NE(bytes.find("+1.734375\x14"), std::string::npos);  // 2.734375 s less the cut's 1 s
  EXPECT_NE(bytes.find("eyes closed"), std::string::npos);
  // The name with its plain space must not turn up anywhere else in the file either.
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
  // All four parts of the patient field, code, sex, birth date and name, are X once anonymized.
  // The code is then searched for in the whole file, since it could also have been written
  // elsewhere.
  EXPECT_EQ(b.substr(8, 8), "X X X X ");
  EXPECT_EQ(b.find("AB123"), std::string::npos);
}

// The second expected text stops before the system's reason, so the check below compares only the
// start of the line. The third asks for 30 s in a recording that ends at 10 s.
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
  // A missing output name and a negative start are caught as wrong usage, with exit code 2 instead
  // of 1.
  EXPECT_EQ(run_cli({"edf", path("rec.RAW")}).exit_code, 2);
  EXPECT_EQ(run_cli({"edf", "--from", "-1", path("rec.RAW"), path("out.edf")}).exit_code, 2);
}

// The output is only ever an absent name or an ordinary file: a link (inside the folder or
// out of it), a FIFO, a device, the recording itself and any other recording are refused
// with exit 1 and the reason, and are left as they were.
TEST_F(EdfCli, OutputIsAnAbsentNameOrAnOrdinaryFileAndNeverARecording) {
  // These bytes serve twice: as the content of other.RAW and as the reference that shows at the
  // end that neither recording was changed.
  const std::string recording = test::read_bytes(dir / "rec.RAW");
  test::write_bytes(dir / "other.RAW", recording);
  test::write_bytes(dir / "sibling.txt", "sibling");
  test::write_bytes(dir / "away" / "victim.txt", "precious");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // empty: written
  };
  // Each row prepares its target and gives the reason expected in the refusal. The recordings are
  // refused by what they are, not by a link: rec.RAW is the input itself, and other.RAW is a
  // different file with the same content. Device 1, 3 is the null device on Linux.
  const Case cases[] = {
      {"new.edf", [](const fs::path&) {}, ""},
      {"old.edf", [](const fs::path& t) { test::write_bytes(t, "old"); }, ""},
      {"inside.edf", [&](const fs::path& t) { fs::create_symlink(dir / "sibling.txt", t); }, "it is a symbolic link"},
      {"outside.edf", [&](const fs::path& t) { fs::create_symlink(dir / "away" / "victim.txt", t); },
       "it is a symbolic link"},
      {"raw-link.edf", [&](const fs::path& t) { fs::create_symlink(dir / "other.RAW", t); }, "it is a symbolic link"},
      {"fifo.edf", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, "it is a FIFO"},
      {"null.edf", [](const fs::path& t) { ASSERT_EQ(::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "it is a device"},
      {"rec.RAW", [](const fs::path&) {}, "it is the file being read"},
      {"other.RAW", [](const fs::path&) {}, "it holds a recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The skip comes before make, whose assertion on mknod would otherwise fail for an ordinary
    // user.
    if (std::string_view(c.name) == "null.edf" && ::geteuid() != 0) continue;  // mknod needs privileges
    const fs::path target = dir / c.name;
    c.make(target);
    // Taken after make and without following links, so a link that was replaced by a regular file
    // would show as a changed type after the run.
    const auto kind = fs::symlink_status(target).type();
    const auto r = run_cli({"edf", path("rec.RAW"), target.string()});
    if (*c.reason == '\0') {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      // An EDF file begins with the version "0" padded to eight bytes, so old.edf, which held
      // "old", must really have been replaced.
      EXPECT_EQ(test::read_bytes(target).substr(0, 8), "0       ");
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("edf: " + target.string() + ": " + c.reason), std::string::npos) << r.err;
    EXPECT_EQ(fs::symlink_status(target).type(), kind);
  }
  // The type check in the loop says nothing about content. These comparisons show that nothing was
  // written through the links and that both recordings kept their bytes.
  EXPECT_EQ(test::read_bytes(dir / "rec.RAW"), recording);
  EXPECT_EQ(test::read_bytes(dir / "other.RAW"), recording);
  EXPECT_EQ(test::read_bytes(dir / "sibling.txt"), "sibling");
  EXPECT_EQ(test::read_bytes(dir / "away" / "victim.txt"), "precious");
}

// A bare name is a file in the current folder; an empty name is a usage error.
TEST_F(EdfCli, BareOutputNamesWorkAndEmptyNamesAreUsageErrors) {
  // The command runs inside the temporary folder, so both names reach it without any folder part.
  const auto bare = test::run_command("cd " + test::shell_quote(dir.path().string()) + " && " +
                                      test::shell_quote(PRAVEX_CLI) + " edf rec.RAW new.edf");
  EXPECT_EQ(bare.exit_code, 0) << bare.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "new.edf"));
  EXPECT_EQ(run_cli({"edf", "", path("x.edf")}).exit_code, 2);
  EXPECT_EQ(run_cli({"edf", path("rec.RAW"), ""}).exit_code, 2);
  // A name of one blank is not empty and so passes the usage check; it is refused later, with exit
  // code 1 and a reason.
  const auto blank = run_cli({"edf", path("rec.RAW"), path(" ")});
  EXPECT_EQ(blank.exit_code, 1);
  EXPECT_NE(blank.err.find("no file name"), std::string::npos) << blank.err;
}

// A recording of 10 s with marks, damaged or stretched by `change`.
std::string recording_with(const std::function<void(rawfile::BuiltRecording&)>& change,
                           std::vector<std::uint32_t> marks = {256, 512, 768}) {
  // With the default marks the text records lie at 1, 2 and 3 s. The result depends only on the
  // arguments, so offsets learned from one build are valid in another with the same marks.
  rawfile::RecordingBuilder b(110);
  b.rate(256).order(rawfile::RecordingBuilder::Order::data_first);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(2560, 1), 256);
  for (const std::uint32_t t : marks) b.text_record(0xF130, t, "mark");
  rawfile::BuiltRecording r = b.build();
  // Callers pass {} for an undamaged recording, which makes an empty std::function; calling that
  // would throw std::bad_function_call.
  if (change) change(r);
  return r.bytes;
}

// Counts line ends, so a last line without a newline is not counted.
std::size_t lines_of(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(EdfCliInput, DamagedRefusedLateActionsBoundedManyChannelsCountedWarningsSaid) {
  test::TempDir dir;
  const std::string in = (dir / "r.RAW").string(), out = (dir / "r.edf").string();
  const std::string sound = recording_with({});
  std::uint32_t last_record = 0, first_block = 0;
  // Built only to learn the offsets, and the returned bytes are dropped. The arguments otherwise
  // match those of `sound`, so last_record and first_block hold for it too.
  recording_with([&](rawfile::BuiltRecording& r) {
    last_record = r.records.back();
    first_block = r.control_blocks[0];
  });
  // The cut file ends 10 bytes into its last record. The late mark is at 194 * 86400 = 16761600 s,
  // and less the 10 s of samples that is the 16761590 in the message; its sample count,
  // 4290969600, still fits 32 bits, while 195 days would not. An output stretched to reach that
  // mark would far exceed 16384 bytes. An empty err_line means that no particular line is
  // required, only the limits.
  const struct {
    const char* name;
    std::string bytes;
    int exit_code;
    std::string err_line;    // one whole line of standard error
    std::size_t most_lines;  // of standard error
    std::size_t most_bytes;  // of the file written; 0: none is left
  } cases[] = {
      {"cut inside a control record", sound.substr(0, last_record + 10), 1,
       "edf: " + in + ": control record at byte " + std::to_string(last_record) + " runs past the end of the file (" +
           std::to_string(last_record + 10) + " bytes)",
       1, 0},
      {"an action 194 days after the samples", recording_with({}, {256, 256u * 86400u * 194u}), 0,
       "edf: " + in +
           ": 1 annotation lies more than 60 s after the last sample (the latest 16761590 s after it); the data "
           "records end there and it keeps its onset in the last one",
       1, 16384},
      {"65535 channels claimed",
       recording_with([](rawfile::BuiltRecording& r) { r.poke_u16(rawfile::raw_offsets::NUMBERCHANNELS, 65535); }), 0,
       "", 12, 16384},
      {"a control block pointing back to itself",
       recording_with([&](rawfile::BuiltRecording& r) { r.poke_u32(r.control_blocks[0] + 4, r.control_blocks[0]); }), 0,
       "edf: warning: " + in + ": control block at byte " + std::to_string(first_block) +
           " points back to the block at byte " + std::to_string(first_block) + ", already read: the chain ends there",
       1, 16384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_bytes(in, c.bytes);
    // Removes the previous case's output, which could otherwise pass for this one's or break the
    // check that nothing is left.
    fs::remove(out);
    const auto r = test::run_cli({"edf", in, out});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (!c.err_line.empty()) {
      // The added newline in front lets the first line match like any other, and the newlines
      // around the expected text rule out a match on part of a line.
      EXPECT_NE(("\n" + r.err).find("\n" + c.err_line + "\n"), std::string::npos) << r.err;
    }
    EXPECT_LE(lines_of(r.err), c.most_lines) << r.err;
    if (c.most_bytes == 0) {
      EXPECT_FALSE(fs::exists(out));
    } else {
      ASSERT_TRUE(fs::exists(out));
      EXPECT_LE(fs::file_size(out), c.most_bytes);
    }
  }
}

// The first control block is made to point to itself, so a reader that followed the chain without
// remembering the blocks it had read would never finish. Each command must stop there, still
// succeed and report the same cause.
TEST(EdfCliInput, EveryReaderSaysWhatItReadPast) {
  test::TempDir dir;
  const std::string in = (dir / "r.RAW").string();
  std::uint32_t block = 0;
  test::write_bytes(in, recording_with([&](rawfile::BuiltRecording& r) {
                      // The offset is kept outside the lambda because the expected message needs
                      // it, and so does the second damaged recording further down.
                      block = r.control_blocks[0];
                      r.poke_u32(block + 4, block);
                    }));
  const std::string cause = "control block at byte " + std::to_string(block) + " points back to the block at byte " +
                            std::to_string(block) + ", already read: the chain ends there";
  for (const char* command : {"actions", "info", "records"}) {
    SCOPED_TRACE(command);
    const auto r = test::run_cli({command, in});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, std::string(command) + ": warning: " + in + ": " + cause + "\n");
  }
  // For summary the warning is only searched for, so other text on standard error is allowed. dump
  // puts the warning into its standard output instead, without the command and file names.
  const auto summed = test::run_cli({"summary", in});
  EXPECT_EQ(summed.exit_code, 0) << summed.err;
  EXPECT_NE(summed.err.find("summary: warning: " + in + ": " + cause + "\n"), std::string::npos) << summed.err;
  const auto dumped = test::run_cli({"dump", in});
  EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
  EXPECT_NE(dumped.out.find("warning: " + cause + "\n"), std::string::npos) << dumped.out;
  // The list of a client folder names it when asked why; plain, it stays a list.
  const fs::path client = dir / "CLIENT";
  fs::create_directories(client / "SMR");
  // A list line needs a start: the same damage in a recording that has one.
  test::write_bytes(client / "SMR" / "R.RAW", recording_with([&](rawfile::BuiltRecording& r) {
                      // Reuses the offset from the first recording. Both are built with the same
                      // marks, and the pokes overwrite bytes in place without moving the block.
                      r.poke_u32(block + 4, block);
                      r.poke_u32(rawfile::raw_offsets::DATECODE, 733466);
                      r.poke_u32(rawfile::raw_offsets::TIMECODE, 42934);
                    }));
  const auto listed = test::run_cli({"list", "--why", client.string()});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_EQ(listed.err, "list: warning: " + (client / "SMR" / "R.RAW").string() + ": " + cause + "\n");
  // Without --why the warning disappears but the list itself must stay the same, byte for byte.
  const auto plain = test::run_cli({"list", client.string()});
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.out, listed.out);
}

}  // namespace
}  // namespace pravex
