// A recording cut inside or before its last control block: kept up to the block before it, with a
// warning naming what was lost; any other damage is left to the strict readers.
#include "rawfile/whole_blocks.hpp"

#include <gtest/gtest.h>

#include "rawfile/control_records.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::rawfile {
namespace {

// Two channels of samples first, then three control blocks at the end of the file, as a
// recorder writes them: the last block is what a power loss cuts.
BuiltRecording three_blocks() {
  RecordingBuilder b(110);
  b.date(733466).time_of_day(36000).rate(256).order(RecordingBuilder::Order::data_first);
  const std::vector<std::int16_t> s(2560, 7);
  for (int k = 0; k < 2; ++k) b.channel_samples(b.add_channel(), s);
  b.text_record(0x4000, 0, "C3-A1").number_record(0xF100, 256, 0);
  b.new_control_block().number_record(0xF110, 2560, 0).number_record(0xF100, 3840, 0);
  b.new_control_block().number_record(0xF110, 5120, 0).text_record(0xF130, 6400, "lost mark");
  return b.build();
}

TEST(WholeBlocks, CutInsideTheLastBlockKeepsTheBlocksBeforeIt) {
  const BuiltRecording whole = three_blocks();
  const std::uint32_t last = whole.control_blocks.back();
  // Cut inside the block header, inside the first record's head, and one byte short.
  for (std::size_t keep : {last + 3u, last + 12u, static_cast<std::uint32_t>(whole.bytes.size() - 1)}) {
    SCOPED_TRACE(keep);
    const std::string cut = whole.bytes.substr(0, keep);
    ASSERT_FALSE(rawinfofd(common::as_bytes(cut))) << "the strict reader must still refuse it";
    const auto kept = whole_blocks(common::as_bytes(cut));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->cut_block, last);
    EXPECT_EQ(kept->last_tick, 3840u);
    EXPECT_EQ(kept->warning.status, common::ReadStatus::truncated);
    EXPECT_EQ(kept->warning.at, last);
    EXPECT_NE(kept->warning.sentence.find("byte " + std::to_string(last)), std::string::npos);
    const auto info = rawinfofd(kept->bytes);
    ASSERT_TRUE(info) << info.outcome.sentence;
    ASSERT_EQ(info->events.size(), 3u);
    EXPECT_EQ(info->events.back().time, 3840u);
    EXPECT_EQ(info->length, 2560u);  // every sample is still there
    EXPECT_EQ(info->sites.sites[0], "C3-A1");
  }
}

// The power went before any byte of the last block was written: the file ends where that
// block was to start, or inside the samples written just before it.
TEST(WholeBlocks, CutBeforeTheLastBlockKeepsTheBlocksBeforeIt) {
  RecordingBuilder b(110);
  b.date(733466).rate(256).order(RecordingBuilder::Order::interleaved);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(2560, 7));
  b.number_record(0xF100, 256, 0);
  b.new_control_block().text_record(0xF130, 1280, "lost mark");
  const BuiltRecording whole = b.build();
  const std::uint32_t last = whole.control_blocks.back();
  for (std::size_t keep : {std::size_t{last}, std::size_t{last} - 7}) {
    SCOPED_TRACE(keep);
    const std::string cut = whole.bytes.substr(0, keep);
    ASSERT_FALSE(rawinfofd(common::as_bytes(cut)));
    const auto kept = whole_blocks(common::as_bytes(cut));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->cut_block, last);
    EXPECT_EQ(kept->last_tick, 256u);
    EXPECT_NE(kept->warning.sentence.find("ends before its last control block, which was to start at byte " +
                                          std::to_string(last)),
              std::string::npos)
        << kept->warning.sentence;
    const auto info = rawinfofd(kept->bytes);
    ASSERT_TRUE(info) << info.outcome.sentence;
    ASSERT_EQ(info->events.size(), 1u);
  }
}

TEST(WholeBlocks, SaysHowManyBytesOfTheBlockWereNeverWritten) {
  const BuiltRecording whole = three_blocks();
  const std::string cut = whole.bytes.substr(0, whole.bytes.size() - 5);
  const auto kept = whole_blocks(common::as_bytes(cut));
  ASSERT_TRUE(kept);
  EXPECT_NE(kept->warning.sentence.find("the 5 bytes of it that were never written"), std::string::npos)
      << kept->warning.sentence;
}

TEST(WholeBlocks, OnlyBlockCutLeavesTheSamplesWithoutEvents) {
  RecordingBuilder b(110);
  b.date(733466).rate(256).order(RecordingBuilder::Order::data_first);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(512, 1));
  b.number_record(0xF100, 256, 0).number_record(0xF110, 512, 0);
  const BuiltRecording whole = b.build();
  const auto kept = whole_blocks(common::as_bytes(whole.bytes.substr(0, whole.bytes.size() - 4)));
  ASSERT_TRUE(kept);
  const auto info = rawinfofd(kept->bytes);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->events.empty());
  EXPECT_EQ(info->length, 512u);
  EXPECT_EQ(kept->last_tick, 0u);
}

TEST(WholeBlocks, OtherRecordingsAreNotTouched) {
  const BuiltRecording whole = three_blocks();
  BuiltRecording past_end = three_blocks();
  past_end.poke_u32(past_end.control_blocks[1] + 4, static_cast<std::uint32_t>(past_end.bytes.size() + 100));
  BuiltRecording looped = three_blocks();
  looped.poke_u32(looped.control_blocks[2] + 4, looped.control_blocks[0]);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"whole", whole.bytes},
      {"a block pointing past the end of the file", past_end.bytes},
      {"a chain pointing back (read past with a warning)", looped.bytes},
      {"no header", whole.bytes.substr(0, 20)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(whole_blocks(common::as_bytes(bytes)));
  }
}

}  // namespace
}  // namespace pravex::rawfile
