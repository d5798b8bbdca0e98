// The header of an exported recording, anonymizing, and failures that leave nothing behind.
#include "export/edf_export.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/calendar.hpp"
#include "export/recording_edf.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "strict_edf_reader.hpp"
#include "support/temp_dir.hpp"

namespace pravex::edf {
namespace {

using exports::add_annotation;
using exports::EdfOptions;
using exports::recording_edf;

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// Gives the tests a base recording of one channel: 2560 samples at 256 a second, so 10 s. The
// builder is returned by value, so a test can change it before writing; the midnight test sets
// another time of day.
rawfile::RecordingBuilder recording(std::uint32_t date) {
  rawfile::RecordingBuilder b(110);
  // 3659 s after midnight is 01:00:59, the start time the header test expects.
  b.rate(256).client("AB123", "Ann Brown").date(date).time_of_day(3600 + 59);
  b.extension().BSEX = 'F';
  b.extension().JDOB = static_cast<std::uint32_t>(common::day_number({1991, 6, 17}));
  b.add_channel();
  b.channel_samples(0, std::vector<std::int16_t>(2560, 5), 256);
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C3-A1");
  // The name stands in lower case and the code in both cases, so anonymizing passes only if it
  // ignores case. Time 300 counts 1/256 s, about 1.17 s into the recording.
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 300, "ann brown said AB123 twice: ab123");
  return b;
}

// Writes the recording, exports it and parses the result with the strict reader. ASSERT macros
// need a void function, so a failed step here is recorded and the function goes on; callers
// therefore check `error` before they use other fields. `bytes`, when given, receives the raw file
// for searches the parsed form cannot serve.
testing::ReadFile exported(const test::TempDir& dir, const rawfile::RecordingBuilder& b, const EdfOptions& o,
                           std::string* bytes = nullptr) {
  const fs::path raw = dir / "r.RAW", out = dir / "r.edf";
  EXPECT_TRUE(b.write(raw));
  const auto done = exports::export_edf(raw, out, o);
  EXPECT_TRUE(done.outcome.ok()) << done.outcome.message();
  const std::string file = test::read_bytes(out);
  if (bytes) *bytes = file;
  return testing::read_strict(file);
}

TEST(EdfHeader, PatientRecordingAndStartFromTheRecording) {
  test::TempDir dir;
  const auto day = static_cast<std::uint32_t>(common::day_number({2024, 3, 1}));
  const auto f = exported(dir, recording(day), {});
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.patient, "AB123 F 17-JUN-1991 Ann_Brown");
  EXPECT_EQ(f.recording, "Startdate 01-MAR-2024 X X Pravex");
  EXPECT_EQ(f.start_date, "01.03.24");
  EXPECT_EQ(f.start_time, "01.00.59");
  EXPECT_EQ(f.duration, "1");
  // 2560 samples at 256 a second fill ten records of one second, with no padding.
  EXPECT_EQ(f.records, 10);
  EXPECT_EQ(f.signals.at(0).label, "EEG C3-A1");
}

TEST(EdfHeader, ACutMovesTheStartAcrossMidnight) {
  test::TempDir dir;
  auto b = recording(static_cast<std::uint32_t>(common::day_number({2024, 2, 28})));
  // 86399 is the last second of 28 February. The cut at 2.5 s moves the start to 1.5 s past
  // midnight; the header holds whole seconds, so it shows 00.00.01. As 2024 is a leap year, the
  // new day is the 29th.
  b.time_of_day(86399);
  EdfOptions o;
  o.from = 2.5;
  const auto f = exported(dir, b, o);
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.start_date, "29.02.24");
  EXPECT_EQ(f.start_time, "00.00.01");
  EXPECT_EQ(f.recording, "Startdate 29-FEB-2024 X X Pravex");
}

TEST(EdfHeader, UnconvertibleDatesGiveTheClippingDate) {
  // Day 0 stands for no usable date, and EDF's two-digit years reach only from 1985 to 2084, so
  // 2090 does not fit either. Both must fall back the same way, and the recording's 01:00:59 is
  // dropped along with the date.
  for (const std::uint32_t day : {0u, static_cast<std::uint32_t>(common::day_number({2090, 1, 1}))}) {
    test::TempDir dir;
    const auto f = exported(dir, recording(day), {});
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.start_date, "01.01.85") << day;
    EXPECT_EQ(f.start_time, "00.00.00") << day;
    EXPECT_EQ(f.recording, "Startdate X X X Pravex") << day;
  }
}

TEST(EdfAnonymize, NeitherCodeNorNameAnywhereInTheFile) {
  test::TempDir dir;
  EdfOptions o;
  o.anonymize = true;
  std::string bytes;
  const auto f = exported(dir, recording(733466), o, &bytes);
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.patient, "X X X X");
  // The search runs on a lower-cased copy of the whole file, so a hit in any case counts.
  // "ann_brown" is the form the patient field uses, where a blank inside a name becomes an
  // underscore.
  std::string lower = bytes;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const char* hidden : {"ab123", "ann brown", "ann_brown"})
    EXPECT_EQ(lower.find(hidden), std::string::npos) << hidden;
  ASSERT_EQ(f.annotations.size(), 2u);  // the site and the mark
  // All three hits in the mark's text become X, while the words between them stay.
  EXPECT_NE(f.annotations[1].text.find("X said X twice: X"), std::string::npos) << f.annotations[1].text;
}

// Runs `command` through the shell; false when it fails (not root, no mount allowed).
bool shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// Root passes permission bits by, so for root the folder is a small tmpfs, mounted read-only or
// too small. Other users get the read-only case through mode 0555 and leave out the full one.
// Where root cannot mount, the test is skipped.
TEST(EdfExportFailure, ReadOnlyOrFullFolderFailsNamingTheTargetAndLeavesNothing) {
  test::TempDir dir;
  const fs::path raw = dir / "r.RAW";
  auto b = recording(733466);
  // 15360 samples of two bytes take 30720 bytes, which exceeds the 16 KiB mount, so that export
  // has to fail while it writes and not when it opens the file.
  b.channel_samples(0, std::vector<std::int16_t>(256 * 60, 1), 256);  // more than the full folder takes
  ASSERT_TRUE(b.write(raw));
  const struct {
    const char* name;
    const char* mount_options;
    mode_t mode;
  } cases[] = {{"read_only", "ro,size=64k", 0555}, {"full", "size=16k", 0755}};
  for (const auto& c : cases) {
    const fs::path target = dir / c.name;
    fs::create_directory(target);
    bool mounted = false;
    if (::geteuid() == 0) {
      mounted = shell("mount -t tmpfs -o " + std::string(c.mount_options) + " tmpfs '" + target.string() + "'");
      if (!mounted && std::string(c.name) == "full") GTEST_SKIP() << "no small file system can be mounted here";
      if (!mounted) GTEST_SKIP() << "a read-only folder cannot be made for root here";
    } else if (std::string(c.name) == "full") {
      continue;  // a full folder needs a mount
    } else {
      fs::permissions(target, static_cast<fs::perms>(c.mode));
    }
    const fs::path out = target / "out.edf";
    const auto done = exports::export_edf(raw, out, {});
    EXPECT_FALSE(done.outcome.ok()) << c.name;
    EXPECT_EQ(done.outcome.status, common::ReadStatus::cannot_write) << c.name;
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves the system's reason after it open.
    EXPECT_EQ(done.outcome.message().rfind(out.string() + ": cannot be written: ", 0), 0u) << done.outcome.message();
    // Has to run before the unmount, which would hide whatever the export left on the mounted file
    // system.
    EXPECT_TRUE(fs::is_empty(target)) << c.name;
    if (mounted) shell("umount '" + target.string() + "'");
    // Comes after the unmount so that it reaches the folder itself; on a file system mounted
    // read-only the change would throw.
    fs::permissions(target, fs::perms::owner_all);
  }
}

TEST(EdfExportFailure, UnreadableInputOrEmptyRangeNamesTheRecordingAndWritesNothing) {
  test::TempDir dir;
  const fs::path raw = dir / "r.RAW", out = dir / "out.edf";
  ASSERT_TRUE(recording(733466).write(raw));
  // Five bytes are too few for a header, so the file exists but cannot be read as a recording.
  test::write_bytes(dir / "short.RAW", "RAWD\x6e");
  EdfOptions late;
  // The recording lasts 10 s: 20 s lies past its end, while 5 to 4 s lies inside it but runs
  // backwards.
  late.from = 20.0;
  EdfOptions backwards;
  backwards.from = 5.0;
  backwards.to = 4.0;
  const struct {
    fs::path input;
    EdfOptions options;
    std::string sentence;
  } cases[] = {
      {dir / "missing.RAW", {}, "does not exist"},
      {dir / "short.RAW", {}, "the header at byte 0 is no recording's header"},
      {raw, late, "the range starts at 20 s, after the end of the recording (10 s)"},
      {raw, backwards, "the range ends before it starts"},
  };
  for (const auto& c : cases) {
    const auto done = exports::export_edf(c.input, out, c.options);
    EXPECT_FALSE(done.outcome.ok());
    // Here the outcome names the input, whereas a failure to write names the target.
    EXPECT_EQ(done.outcome.file, c.input.string());
    EXPECT_EQ(done.outcome.sentence.rfind(c.sentence, 0), 0u) << done.outcome.sentence;
    EXPECT_FALSE(fs::exists(out));
  }
}

// A range to export, in seconds; an unset end leaves that side uncut.
struct StreamCase {
  const char* name;
  std::optional<double> from, to;
};

// Builds the same file twice, once with samples fetched through each signal's `read` and once with
// samples held in memory, and compares the bytes.
TEST(EdfStreaming, SamplesReadFromTheRecordingGiveTheBytesOfSamplesHeld) {
  // Two rates, blocks that do not line up with the records, a channel shorter than the
  // other (padding), and ranges that cut inside blocks.
  rawfile::RecordingBuilder b(110);
  b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1).time_of_day(36000);
  // 1805 samples at 256 a second last about 7.05 s and 643 at 128 about 5.02 s, so the slower
  // channel needs padding.
  std::vector<std::int16_t> fast(256 * 7 + 13), slow(128 * 5 + 3);
  // 37 and 2001 share no factor, so no value repeats within the 1805 samples and a read from a
  // wrong place shows.
  for (std::size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<std::int16_t>(i * 37 % 2001 - 1000);
  for (std::size_t i = 0; i < slow.size(); ++i) slow[i] = static_cast<std::int16_t>(i * 11 % 301 - 150);
  b.add_channel();
  b.channel_samples(0, fast, 100);
  b.add_channel();
  b.channel(1).RATEDIVISOR = 2;
  b.channel_samples(1, slow, 77);
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 300, "eyes closed");
  const auto built = b.build();
  const std::vector<StreamCase> cases = {
      {"whole recording", {}, {}},
      {"from inside a block", 1.3, {}},
      {"to inside a block", {}, 4.7},
      {"both", 2.01, 3.5},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    EdfOptions o;
    o.from = c.from;
    o.to = c.to;
    auto part = recording_edf(common::as_bytes(built.bytes), o);
    ASSERT_TRUE(part) << part.outcome.message();
    add_annotation(*part, 300, "eyes closed");
    const auto streamed = edf_bytes(part->content);
    ASSERT_TRUE(streamed);
    // A copy, so that `part` keeps its readers for the second write at the end.
    EdfContent held = part->content;
    for (EdfSignal& s : held.channels) {
      hold_samples(s);
      // Once held, a signal has no reader left, so the bytes below can come only from `samples`.
      EXPECT_FALSE(s.read);
    }
    // The first sample is rounded down to an even index, where both channels have a sample. 1.3 s
    // gives 332.8, cut to 332, which is even already.
    EXPECT_EQ(held.channels[0].samples.front(), fast[static_cast<std::size_t>(c.from.value_or(0) * 256) / 2 * 2]);
    const auto from_held = edf_bytes(held);
    ASSERT_TRUE(from_held);
    EXPECT_EQ(*streamed, *from_held);
    // Written twice, the streams start over.
    EXPECT_EQ(*edf_bytes(part->content), *streamed);
  }
}

}  // namespace
}  // namespace pravex::edf
