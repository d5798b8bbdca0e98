// Damaged chains that the readers read past as the formats allow: each is a warning with
// its place and cause, carried by every reader's result and printed by the dump.
#include "rawfile/recording_warnings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/dump.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

// Control blocks first (three of four records each), then 4 data blocks of 20,000 samples
// of one channel: a record of size 0xFFFF still lies inside the file.
BuiltRecording sound() {
  RecordingBuilder b(110);
  // With the control blocks in front, some 160,000 bytes of samples follow them. A record claiming
  // 65535 bytes therefore overruns its block but not the file, which is the case to be tested.
  b.rate(256).order(RecordingBuilder::Order::control_first).records_per_block(4);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(80000, 7), 20000);
  // The longest text, "mark 11", has 7 characters and is padded to 8, so each record takes 16
  // bytes and a block 8 + 4 * 16 = 72. The sentences below rely on that CBSIZE.
  for (std::uint32_t i = 0; i < 12; ++i) b.text_record(0xF130, 256 * i, "mark " + std::to_string(i));
  return b.build();
}

// One way to damage the sound recording and what must be reported for it. Place and sentence are
// functions because the offsets are known only once a recording is built; the sentence leaves out
// the path, which the test puts in front.
struct DamageCase {
  const char* name;
  std::function<void(BuiltRecording&)> damage;
  std::function<std::uint64_t(const BuiltRecording&)> at;
  std::function<std::string(const BuiltRecording&)> sentence;
  std::size_t records;  // what rawcb still gives
};

std::string n(std::uint64_t v) { return std::to_string(v); }

// Each case overwrites one field: a control block's next pointer (4 bytes in), a record's size (at
// its start), a data block's BLOCKLENGTH (at its start) or its NEXTBLOCK (10 bytes in).
// data_blocks is indexed by channel, then block; index 0 is "channel 1" in the sentences.
std::vector<DamageCase> cases() {
  return {
      {"control block pointing back to itself",
       [](BuiltRecording& r) { r.poke_u32(r.control_blocks[0] + 4, r.control_blocks[0]); },
       [](const BuiltRecording& r) { return r.control_blocks[0] + 4; },
       [](const BuiltRecording& r) {
         // The first block is still read in full before its pointer is followed, hence 4 of the 12
         // records.
         return "control block at byte " + n(r.control_blocks[0]) + " points back to the block at byte " +
                n(r.control_blocks[0]) + ", already read: the chain ends there";
       },
       4},
      {"record of size 0xFFFF", [](BuiltRecording& r) { r.poke_u16(r.records[1], 0xFFFF); },
       [](const BuiltRecording& r) { return r.records[1]; },
       [](const BuiltRecording& r) {
         // Records 2 and 3 are covered and lost. The next block is found through the block header,
         // not the record sizes, so the 8 records of the other two blocks are still read.
         return "control record at byte " + n(r.records[1]) + " of size 65535 runs past the end of its block at byte " +
                n(r.control_blocks[0]) + " (CBSIZE 72): the records it covers are not read";
       },
       2 + 8},
      // Size 0 ends the chain as the format says, so the readers find no events; the
      // warning tells that there were more.
      {"first record of size 0", [](BuiltRecording& r) { r.poke_u16(r.records[0], 0); },
       [](const BuiltRecording& r) { return r.records[0]; },
       [](const BuiltRecording& r) {
         // The zero size ends the whole chain and not just this block, so the 8 records of the
         // later blocks are not given either.
         return "control record at byte " + n(r.records[0]) +
                " has size 0, which ends the chain, but its block holds more (CBSIZE 72) and the chain goes on at "
                "byte " +
                n(r.control_blocks[1]) + ": what follows is not read";
       },
       0},
      {"BLOCKLENGTH 0xFFFFFFFF", [](BuiltRecording& r) { r.poke_u32(r.data_blocks[0][1], 0xFFFFFFFF); },
       [](const BuiltRecording& r) { return r.data_blocks[0][1]; },
       [](const BuiltRecording& r) {
         // Only sample data is damaged here and in the next case, so the 12 records stay readable.
         return "data block at byte " + n(r.data_blocks[0][1]) +
                " of channel 1 has BLOCKLENGTH 4294967295, past the end of the file (" + n(r.bytes.size()) +
                " bytes): its samples are read up to the end of the file";
       },
       12},
      {"data block pointing back", [](BuiltRecording& r) { r.poke_u32(r.data_blocks[0][2] + 10, r.data_blocks[0][0]); },
       [](const BuiltRecording& r) { return r.data_blocks[0][2] + 10; },
       [](const BuiltRecording& r) {
         // The warning's place is the NEXTBLOCK field, 10 bytes in, while the sentence names the
         // start of the block that holds it.
         return "data block at byte " + n(r.data_blocks[0][2]) + " of channel 1 points back to the block at byte " +
                n(r.data_blocks[0][0]) + ", already read: the chain ends there";
       },
       12},
  };
}

TEST(RecordingWarnings, ASoundRecordingHasNone) {
  const BuiltRecording r = sound();
  EXPECT_TRUE(recording_warnings(common::as_bytes(r.bytes)).empty());
  // The damage cases index these blocks and count on four records in each; a change to sound()
  // that breaks this shows up here.
  ASSERT_EQ(r.control_blocks.size(), 3u);
}

TEST(RecordingWarnings, EachDamageIsOneWarningWithItsPlaceInEveryReadersResult) {
  test::TempDir dir;
  const auto path = dir / "r.RAW";
  for (const DamageCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // A fresh recording for each case, so that damages do not add up and one warning stays the
    // right count.
    BuiltRecording r = sound();
    c.damage(r);
    ASSERT_TRUE(r.write(path));

    // Works on the bytes in memory and takes the path for the message; the readers below open the
    // file just written, and their messages must be the same.
    const auto warnings = recording_warnings(common::as_bytes(r.bytes), path);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].status, common::ReadStatus::malformed);
    EXPECT_EQ(warnings[0].place, common::Place::byte);
    EXPECT_EQ(warnings[0].at, c.at(r));
    EXPECT_EQ(warnings[0].message(), path.string() + ": " + c.sentence(r));

    // The readers go on as the formats allow, and say so.
    const RawcbResult records = rawcb(path);
    EXPECT_EQ(records.status, RAW_OK);
    EXPECT_EQ(records.records.size(), c.records);
    ASSERT_EQ(records.warnings.size(), 1u);
    EXPECT_EQ(records.warnings[0].message(), warnings[0].message());
    const auto info = rawinfo(path);
    ASSERT_TRUE(info) << info.outcome.message();
    ASSERT_EQ(info->warnings.size(), 1u);
    EXPECT_EQ(info->warnings[0].message(), warnings[0].message());

    std::ostringstream dumped;
    // Keeps what is printed to standard output during the dump out of the test's own output; only
    // the text written to the stream is checked.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(dump_file(dumped, path));
    testing::internal::GetCapturedStdout();
    // The dump prints the sentence without the path, and the newline makes sure that nothing
    // follows it.
    EXPECT_NE(dumped.str().find("warning: " + c.sentence(r) + "\n"), std::string::npos) << dumped.str();
  }
}

TEST(RecordingWarnings, ManyAreCountedInOneLast) {
  RecordingBuilder b(110);
  b.rate(256).order(RecordingBuilder::Order::data_first);
  // 64 samples at 64 a block give each channel a single block, so the 30 pokes below damage 30
  // channels once each.
  for (int k = 0; k < 30; ++k) b.channel_samples(b.add_channel(), std::vector<std::int16_t>(64, 1), 64);
  b.text_record(0xF130, 0, "x");
  BuiltRecording r = b.build();
  for (int k = 0; k < 30; ++k) r.poke_u32(r.data_blocks[k][0], 0xFFFFFFF0);
  const auto warnings = recording_warnings(common::as_bytes(r.bytes));
  ASSERT_EQ(warnings.size(), kMostWarnings);
  // 30 warnings less the 21 counted here leave 9 written out; this one takes the last place within
  // kMostWarnings. It stands for several places, so it names none.
  EXPECT_EQ(warnings.back().sentence, "and 21 more warnings of these kinds");
  EXPECT_EQ(warnings.back().place, common::Place::none);
}

TEST(ChannelSamples, AnEmptyDataBlockGivesNoSamplesAndCopiesNothing) {
  // The empty block alone, and among blocks with samples: nothing is copied from or to a
  // null pointer (the sanitized run checks it).
  for (const bool with_samples : {false, true}) {
    SCOPED_TRACE(with_samples);
    RecordingBuilder b(110);
    const auto ch = b.add_channel();
    // Adds a block that has a header but no samples.
    b.data_block(ch, {});
    if (with_samples) b.data_block(ch, std::vector<std::int16_t>{1, 2, 3});
    b.text_record(0xF130, 0, "x");
    const std::string bytes = b.build().bytes;
    const ChannelSamples read = rawreadsamples(common::as_bytes(bytes), 0);
    EXPECT_TRUE(read.ok());
    // The samples 1, 2, 3 lie behind the empty block, so reading must go on past it and not take
    // it for the end of the chain.
    EXPECT_EQ(read.samples, with_samples ? std::vector<std::int16_t>({1, 2, 3}) : std::vector<std::int16_t>{});
  }
}

}  // namespace
}  // namespace pravex::rawfile
