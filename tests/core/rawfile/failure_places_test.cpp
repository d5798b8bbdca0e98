// Readers of recordings name the cause and the place of a failure beside their result
// codes, and every prefix of a recording reads or fails at a place inside the prefix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_list.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

using common::as_bytes;
using common::Place;
using common::ReadStatus;

// Builds a recording with two channels of 600 samples, each split into blocks of 256, 256 and 88,
// and six control records in two control blocks. The second control block gives the tests a link
// between blocks to break and a last record that is reached through that link.
BuiltRecording fixture() {
  RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  const std::vector<std::int16_t> samples(600, 7);
  for (int k = 0; k < 2; ++k) b.channel_samples(b.add_channel(), samples, 256);
  b.text_record(0x4000, 0, "C3-A1").text_record(0x4001, 0, "C4-A2");
  b.record(0xF100, 256).text_record(0xF130, 300, "a user mark with a longer text");
  b.new_control_block();
  b.double_record(0x6012, 700, 12.5).key_record(0xF010, 800, 0x71, 0);
  return b.build();
}

TEST(RecordingFailurePlace, CutRecordNamesItsByteAndTheFileSize) {
  const auto f = fixture();
  const std::size_t last = f.records.back();
  // A control record begins with 8 bytes of size, code and time, so a cut 5 bytes into the last
  // one leaves even its header incomplete.
  const std::string cut = f.bytes.substr(0, last + 5);
  const auto cb = rawcb(as_bytes(cut));
  EXPECT_EQ(cb.status, RAW_FAILURE);
  // The five records before the cut are whole, yet none is handed out: this failed read gives an
  // empty list, not a partial one.
  EXPECT_TRUE(cb.records.empty());
  EXPECT_EQ(cb.outcome.status, ReadStatus::truncated);
  EXPECT_EQ(cb.outcome.place, Place::byte);
  EXPECT_EQ(cb.outcome.at, last);
  EXPECT_EQ(cb.outcome.sentence, "control record at byte " + std::to_string(last) + " runs past the end of the file (" +
                                     std::to_string(cut.size()) + " bytes)");
  const auto info = rawinfofd(as_bytes(cut));
  EXPECT_FALSE(info);
  EXPECT_EQ(info.outcome.sentence, cb.outcome.sentence);
}

TEST(RecordingFailurePlace, HeaderAndBlockCauses) {
  const auto f = fixture();
  struct Case {
    std::string bytes;
    ReadStatus status;
    std::uint64_t at;
    std::string sentence;
  };
  std::vector<Case> cases;
  cases.push_back({f.bytes.substr(0, 100), ReadStatus::truncated, 0,
                   "the file holds 100 bytes, fewer than the 270 of a recording header"});
  // VERSION is the 16-bit number at byte 4, right after the four characters of FILETYPE.
  auto bad_version = f;
  bad_version.poke_u16(4, 105);
  cases.push_back(
      {bad_version.bytes, ReadStatus::unsupported, 4, "format code 105 at byte 4 is not one of 104, 106, 108, 110"});
  auto far = f;
  // A control block starts with its length and then, at +4, the position of the next block. The
  // new link points far beyond the file; the sentence names that target, while the outcome's
  // position is held at the file size so that it stays within the file.
  far.poke_u32(f.control_blocks[0] + 4, 50'000'000);
  cases.push_back({far.bytes, ReadStatus::truncated, f.bytes.size(),
                   "control block header at byte 50000000 lies past the end of the file (" +
                       std::to_string(f.bytes.size()) + " bytes)"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const auto cb = rawcb(as_bytes(c.bytes));
    EXPECT_EQ(cb.status, RAW_FAILURE);
    EXPECT_EQ(cb.outcome.status, c.status);
    EXPECT_EQ(cb.outcome.at, c.at);
    EXPECT_EQ(cb.outcome.sentence, c.sentence);
  }
}

TEST(RecordingFailurePlace, PathFormsNameTheFile) {
  test::TempDir dir;
  const auto missing = rawcb(dir / "none.raw");
  EXPECT_EQ(missing.status, RAW_FAILURE);
  EXPECT_EQ(missing.outcome.status, ReadStatus::cannot_open);
  // message() puts the file's path and a colon before the sentence, so the text says by itself
  // which file failed.
  EXPECT_EQ(missing.outcome.message(), (dir / "none.raw").string() + ": does not exist");
  test::write_bytes(dir / "short.raw", "RAWD");
  const auto info = rawinfo(dir / "short.raw");
  EXPECT_EQ(info.outcome.message(),
            (dir / "short.raw").string() + ": the file holds 4 bytes, fewer than the 270 of a recording header");
}

TEST(RecordingFailurePlace, TraceGivesALinePerRecord) {
  const auto f = fixture();
  testing::internal::CaptureStdout();
  const auto cb = rawcb(as_bytes(f.bytes), 2);
  const std::string traced = testing::internal::GetCapturedStdout();
  ASSERT_EQ(cb.status, RAW_OK);
  std::size_t record_lines = 0;
  for (std::size_t at = traced.find("\ncb @ "); at != std::string::npos; at = traced.find("\ncb @ ", at + 1))
    ++record_lines;  // the first line is "rawcb: control blocks from ...", so every record line follows a line end
  EXPECT_EQ(record_lines, cb.records.size());
  EXPECT_EQ(rawcb(as_bytes(f.bytes)).records, cb.records) << "results never depend on tracing";
}

// Cuts the fixture at each length from 0 bytes to the whole file and gives each prefix to three
// readers. A cut may fall after everything a reader needs, in which case the prefix still reads,
// so the test asks only that rawcb and rawinfofd agree and that failures are well placed.
TEST(RecordingFailurePlace, EveryPrefixReadsOrFailsInsideIt) {
  const auto f = fixture();
  // Without this check a fixture that fails at full length could still pass the loop, since the
  // loop accepts failures.
  ASSERT_EQ(rawcb(as_bytes(f.bytes)).status, RAW_OK);
  for (std::size_t n = 0; n <= f.bytes.size(); ++n) {
    const std::string_view prefix(f.bytes.data(), n);
    SCOPED_TRACE(n);
    const auto cb = rawcb(as_bytes(prefix));
    const auto info = rawinfofd(as_bytes(prefix));
    const auto line = detail::listing_line(as_bytes(prefix), "smr", "A.RAW");
    EXPECT_EQ(cb.status == RAW_OK, info.value.has_value());
    for (const common::Outcome* o : {&cb.outcome, &info.outcome, &line.outcome}) {
      if (o->ok()) continue;
      EXPECT_EQ(o->place, Place::byte);
      // Equality is allowed: a link past the end is reported at the file size, which here is n.
      EXPECT_LE(o->at, n);
      EXPECT_FALSE(o->sentence.empty());
    }
    if (cb.status != RAW_OK) {
      EXPECT_TRUE(cb.records.empty());
      EXPECT_NE(cb.outcome.status, ReadStatus::ok);
    }
    if (!line) {
      EXPECT_NE(line.outcome.status, ReadStatus::ok);
    }
  }
}

TEST(RecordingListLine, TextMarkKeepsANulPastTheSearchWindow) {
  // A text mark of 1200 bytes with a NUL at byte 1100: cstring's 999-byte window finds no
  // NUL, so the whole text is the mark, and the line carries it, NUL included.
  std::string mark(1200, 'm');
  mark[1100] = '\0';
  RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256, 1));
  // The mark has 1200 bytes, an even number above 8, so the builder adds no padding; extra NULs
  // would stand between the mark and the text that the last check expects right after it.
  b.text_record(0xF130, 10, mark);
  const auto f = b.build();
  const auto line = detail::listing_line(as_bytes(f.bytes), "smr", "A.RAW", 0, 1);
  ASSERT_TRUE(line);
  EXPECT_NE(line->find(mark), std::string::npos);
  EXPECT_TRUE(line->ends_with(mark + " (CCCCIRI:A.RAW)")) << "the line goes on after the NUL";
}

TEST(RecordingList, LeftOutFilesCarryTheirCause) {
  test::TempDir dir;
  const auto f = fixture();
  test::write_bytes(dir / "smr" / "a.raw", f.bytes);
  test::write_bytes(dir / "smr" / "b.raw", f.bytes.substr(0, 200));
  // The whole a.raw gets a line, while the 200-byte b.raw lacks a full header and lands in
  // left_out, so one bad file doesn't end the listing.
  const auto list = rawlist(dir.path());
  ASSERT_EQ(list.lines.size(), 1u);
  ASSERT_EQ(list.left_out.size(), 1u);
  EXPECT_EQ(list.left_out[0].message(),
            (dir / "smr" / "b.raw").string() + ": the file holds 200 bytes, fewer than the 270 of a recording header");
}

}  // namespace
}  // namespace pravex::rawfile
