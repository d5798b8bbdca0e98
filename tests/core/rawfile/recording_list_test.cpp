/*
 * Checks how recordings are listed and dated. Most tests build a recording in memory, sometimes
 * overwrite a few fields in its bytes, write it into a temporary folder tree and compare the text
 * that rawlist or rawdate gives for it; the others hand bytes or numbers straight to the helpers
 * underneath. The listing is text laid out in columns, so several expectations are substrings at
 * set positions. A recording that cannot be read gives no line or no value, and it must not stop
 * the rest of a listing.
 */
#include "rawfile/recording_list.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "common/bytes.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

using common::as_bytes;

// A recording starting 28 Feb 2009 11:55:34 with `samples` samples on each channel.
RecordingBuilder recording(std::uint16_t format, std::size_t samples,
                           std::vector<std::string> sites = {"C3-A1", "C4-A2"}, std::size_t channels = 2) {
  RecordingBuilder b(format);
  // 42934 is 11 * 3600 + 55 * 60 + 34. The 34 seconds show that the texts drop seconds, since
  // rounding would give 11:56. At a rate of 256, a sample count divided by 256 is the length in
  // seconds.
  b.date(733466).time_of_day(42934).rate(256);
  const std::vector<std::int16_t> s(samples, 3);
  for (std::size_t k = 0; k < channels; ++k) b.channel_samples(b.add_channel(), s);
  for (std::size_t k = 0; k < sites.size(); ++k) {
    // Sites are independent of the channel count, so a test can pass {} to get channels without
    // any site record.
    b.text_record(static_cast<std::uint16_t>(0x4000 + k), 0, sites[k]);
  }
  return b;
}

// The tests never create their subfolders, so they rely on write_bytes to make missing parents.
void put(const RecordingBuilder& b, const std::filesystem::path& path) { test::write_bytes(path, b.build().bytes); }

TEST(RawList, LineLayoutColumnByColumn) {
  test::TempDir dir;
  put(recording(110, 23040), dir / "SMR" / "A.RAW");
  const auto list = rawlist(dir.path());
  ASSERT_EQ(list.lines.size(), 1u);
  // The folder takes columns 0 to 4, the date starts at 5, the length at 21, the remote mark sits
  // in 30 and 17 columns of sites start at 32, which makes 49. 23040 / 256 = 90 s gives 1:30.
  EXPECT_EQ(list.lines[0], "smr  2009-02-28 11:55 { 1:30}   C3-A1 C4-A2      ");
  EXPECT_EQ(list.lines[0].size(), 49u);
  // The folder comes back in lower case while the file name keeps its spelling.
  EXPECT_EQ(list.paths[0], dir.path() / "smr" / "A.RAW");
}

// Plain byte order would put SMR before alpha, because capitals sort first. notes.txt and
// .hidden/C.RAW hold the same valid recording as the others, so it is their names alone that keep
// them out.
TEST(RawList, FoldersInLowerCaseOrderAndPcodeFilter) {
  test::TempDir dir;
  put(recording(110, 256), dir / "SMR" / "b.raw");
  put(recording(110, 256), dir / "alpha" / "A.RAW");
  put(recording(110, 256), dir / "alpha" / "notes.txt");
  put(recording(110, 256), dir / ".hidden" / "C.RAW");
  const auto all = rawlist(dir.path());
  ASSERT_EQ(all.lines.size(), 2u);
  EXPECT_TRUE(all.lines[0].starts_with("alpha "));
  EXPECT_TRUE(all.lines[1].starts_with("smr  "));
  EXPECT_EQ(all.paths[0], dir.path() / "alpha" / "A.RAW");
  EXPECT_EQ(all.paths[1], dir.path() / "smr" / "b.raw");

  const auto smr = rawlist(dir.path(), "smr");
  ASSERT_EQ(smr.paths.size(), 1u);
  EXPECT_EQ(smr.paths[0], dir.path() / "smr" / "b.raw");
  // The listed path, spelled in lower case, still opens the folder named SMR.
  EXPECT_TRUE(rawdate(smr.paths[0]));
  EXPECT_TRUE(rawlist(dir.path(), "nothing").lines.empty());
  EXPECT_TRUE(rawlist(dir.path() / "missing").lines.empty());
}

TEST(RawList, LengthTextRoundsUpAndWidens) {
  struct Case {
    std::size_t samples;
    const char* length;
  };
  // One sample over 90 s already counts as a whole second more. 256 * 6000 samples are 6000 s, or
  // 100 minutes, and the third digit makes the text nine characters instead of eight.
  const Case cases[] = {{23040, " { 1:30}"}, {23041, " { 1:31}"}, {0, " { 0:00}"}, {256 * 6000, " {100:00}"}};
  for (const auto& c : cases) {
    test::TempDir dir;
    put(recording(110, c.samples, {"C3-A1"}, 1), dir / "at" / "x.raw");
    const auto list = rawlist(dir.path());
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(list.lines[0].substr(21, std::string_view(c.length).size()), c.length) << c.samples;
  }
}

// The channels last 3 s, 10 s and just over 5 s. The 10 s one is marked NOLENGTH and does not
// count, so 5 * 256 + 1 = 1281 samples decide and round up to 6 s.
TEST(RawLength, LongestCountedChannelWins) {
  RecordingBuilder b(110);
  b.rate(256);
  const std::vector<std::int16_t> s(256 * 10, 0);
  b.channel_samples(b.add_channel(), std::span(s).first(256 * 3));
  auto long_one = b.add_channel();
  b.channel(long_one).NOLENGTH = 1;
  b.channel_samples(long_one, s);
  b.channel_samples(b.add_channel(), std::span(s).first(256 * 5 + 1));
  const auto file = b.build();
  const auto header = read_recording_header(as_bytes(file.bytes));
  ASSERT_TRUE(header);
  EXPECT_EQ(detail::rawlength(as_bytes(file.bytes), *header, 334), " { 0:06}");
  EXPECT_EQ(detail::rawlength(as_bytes(file.bytes), *header, 270, 1), " { 0:06}");
  // Failure shows in two ways: with these arguments, cut bytes give the text {err}, while the call
  // below gives no value at all.
  EXPECT_EQ(detail::rawlength(as_bytes(std::string_view(file.bytes).substr(0, 300)), *header, 270, 1), "{err}");
  EXPECT_FALSE(detail::rawlength(as_bytes(std::string_view(file.bytes).substr(0, 380)), *header, 334));
}

TEST(RawList, RemoteMarkAndFormatTextWithShowpath) {
  test::TempDir dir;
  auto remote = recording(106, 512);
  remote.extension().LCODE = 2;
  put(remote, dir / "smr" / "A.RAW");
  auto old = recording(104, 512);
  old.extension().LCODE = 2;  // format 104 has no extension: never remote
  put(old, dir / "smr" / "B.RAW");
  // The last argument, 1, appends the format string and file name in brackets. 512 / 256 = 2 s
  // gives 0:02.
  const auto list = rawlist(dir.path(), {}, 0, 1);
  ASSERT_EQ(list.lines.size(), 2u);
  EXPECT_EQ(list.lines[0], "smr  2009-02-28 11:55 { 0:02} * C3-A1 C4-A2      (CCIRI:A.RAW)");
  EXPECT_EQ(list.lines[1].substr(30, 2), "  ");
  EXPECT_TRUE(list.lines[1].ends_with(" (CCIRI:B.RAW)"));
}

TEST(RawList, SitesAndFirstTextMark) {
  test::TempDir dir;
  auto b = recording(110, 256, {});
  // The kind is in the middle digits of the record type: 0xF120 holds 0x12 = 18 and 0xF130 holds
  // 0x13 = 19.
  b.text_record(0xF120, 100, "first mark").text_record(0xF130, 200, "second");
  put(b, dir / "smr" / "A.RAW");
  auto five = recording(110, 256, {});
  // A site record numbered 5 on its own leaves the site columns blank.
  five.text_record(0x4005, 0, "Cz");
  put(five, dir / "smr" / "B.RAW");
  const auto list = rawlist(dir.path());
  ASSERT_EQ(list.lines.size(), 2u);
  // 0xF120 is an event of kind 18 (no text); the first text is that of kind 19.
  EXPECT_EQ(list.lines[0].substr(31), std::string(17, ' ') + "second ");
  EXPECT_EQ(list.lines[1].substr(31), std::string(18, ' '));
}

TEST(RawList, BadRecordingsAreLeftOutAndTheRestListed) {
  test::TempDir dir;
  const auto good = recording(110, 256).build();
  auto write = [&](const char* name, const BuiltRecording& f) { test::write_bytes(dir / "smr" / name, f.bytes); };
  write("a_good.raw", good);
  test::write_bytes(dir / "smr" / "b_short.raw", good.bytes.substr(0, 269));
  auto bad_version = good;
  // Each copy below breaks one header field: the version at offset 4, the rate at 114, the time at
  // 10 (86400 is one past the last second of a day) and the date at 6.
  bad_version.poke_u16(4, 105);
  write("c_version.raw", bad_version);
  auto no_rate = good;
  no_rate.poke_u16(114, 0);
  write("d_rate.raw", no_rate);
  auto late = good;
  late.poke_u32(10, 86400);
  write("e_time.raw", late);
  auto day0 = good;
  day0.poke_u32(6, 0);
  write("f_date.raw", day0);
  auto cut_chain = good;
  // Offset 4 of a control block links to the next block. This link leaves only three bytes before
  // the end of the file, too few for another block.
  cut_chain.poke_u32(cut_chain.control_blocks[0] + 4, static_cast<std::uint32_t>(good.bytes.size() - 3));
  write("g_control.raw", cut_chain);
  const auto no_ext = recording(106, 0, {}).build();
  test::write_bytes(dir / "smr" / "h_ext.raw", no_ext.bytes.substr(0, 600));
  write("z_good.raw", good);

  std::vector<std::string> seen;
  const auto list = rawlist(dir.path(), {}, 0, 0, [&](std::size_t i, const std::filesystem::path& p) {
    EXPECT_EQ(i, seen.size());
    seen.push_back(p.filename().string());
  });
  ASSERT_EQ(list.paths.size(), 2u);
  EXPECT_EQ(list.paths[0].filename(), "a_good.raw");
  EXPECT_EQ(list.paths[1].filename(), "z_good.raw");
  // The callback runs for all nine files, including the seven that give no line, with an index
  // that counts up from 0.
  EXPECT_EQ(seen.size(), 9u);
}

TEST(RawList, LoopingChainsStillEnd) {
  test::TempDir dir;
  auto f = recording(110, 1024).build();
  // The fourth data block links back to the second, and the control block below links to itself.
  // Counting a block twice would make the channel longer than 1024 / 256 = 4 s, and following the
  // links without a stop would never end.
  f.poke_u32(f.data_blocks[0][3] + 10, f.data_blocks[0][1]);
  f.poke_u32(f.control_blocks[0] + 4, f.control_blocks[0]);
  test::write_bytes(dir / "smr" / "a.raw", f.bytes);
  const auto list = rawlist(dir.path());
  ASSERT_EQ(list.lines.size(), 1u);
  EXPECT_EQ(list.lines[0].substr(21, 8), " { 0:04}");
}

TEST(RawDate, DateTextAndLength) {
  test::TempDir dir;
  put(recording(110, 23040), dir / "a.raw");
  put(recording(106, 23041), dir / "b.raw");
  EXPECT_EQ(rawdate(dir / "a.raw"), "2009-02-28 11:55 { 1:30}");
  // The file was written as b.raw, so the name is matched without regard to case.
  EXPECT_EQ(rawdate(dir / "B.RAW"), "2009-02-28 11:55 { 1:31}");
  EXPECT_FALSE(rawdate(dir / "missing.raw"));
  auto f = recording(110, 10).build();
  // With a rate of 0 the samples cannot be turned into seconds, so there is no value, not even the
  // date alone.
  f.poke_u16(114, 0);
  test::write_bytes(dir / "c.raw", f.bytes);
  EXPECT_FALSE(rawdate(dir / "c.raw"));
}

TEST(RawDateFromString, DateOfTheHeader) {
  auto f = recording(104, 0).build();
  EXPECT_EQ(rawdatefromstring(as_bytes(f.bytes)), "2009-02-28 11:55");
  EXPECT_FALSE(rawdatefromstring(as_bytes(std::string_view(f.bytes).substr(0, 269))));
  f.poke_u16(4, 111);
  EXPECT_FALSE(rawdatefromstring(as_bytes(f.bytes)));
}

// Day 1 is 1 January of year 1 and day 3652059 the last day of year 9999. Days outside that range
// and seconds from 86400 on give no value.
TEST(DateText, CalendarEdges) {
  EXPECT_EQ(date_text(1, 0), "0001-01-01 00:00");
  EXPECT_EQ(date_text(733466, 42934), "2009-02-28 11:55");
  EXPECT_EQ(date_text(733466, 86399), "2009-02-28 23:59");
  EXPECT_EQ(date_text(3652059, 0), "9999-12-31 00:00");
  EXPECT_FALSE(date_text(3652060, 0));
  EXPECT_FALSE(date_text(0, 0));
  EXPECT_FALSE(date_text(733466, 86400));
}

}  // namespace
}  // namespace pravex::rawfile
