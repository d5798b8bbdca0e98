/*
 * Builds small recordings in memory with RecordingBuilder and checks them by reading them back,
 * partly through the readers and partly at raw byte offsets. Settings, samples and records go into
 * the builder first; build() then gives a BuiltRecording with the file's bytes and the offsets of
 * its blocks and records. samples_of follows a channel's block chain itself, so the samples are
 * compared without the sample reader.
 */
#include "rawfile/recording_builder.hpp"

#include <gtest/gtest.h>

#include <string>

#include "rawfile/control_records.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

using namespace std::string_literals;

ByteView built_bytes(const BuiltRecording& file) { return common::as_bytes(file.bytes); }

// The samples of a channel, read back along its chain.
std::vector<std::int16_t> samples_of(const BuiltRecording& file, std::size_t channel) {
  const auto header = read_recording_header(built_bytes(file));
  const auto ch = read_channel_header(built_bytes(file), header->VERSION, channel);
  std::vector<std::int16_t> out;
  // Offset 0 ends the chain. The results are dereferenced unchecked, so this is only for
  // recordings that are known to be sound.
  for (std::uint32_t at = ch->FIRSTBLOCK; at != 0;) {
    const auto block = decode_data_block_header(built_bytes(file), at);
    // BLOCKLENGTH counts the 14 header bytes too: 526 leaves 512 bytes, so i runs from 0 to 510
    // and gives 256 samples.
    for (std::size_t i = 0; i + 1 < block->BLOCKLENGTH - 14; i += 2)
      out.push_back(*common::read_i16(built_bytes(file), at + 14 + i));
    at = block->NEXTBLOCK;
  }
  return out;
}

TEST(RecordingBuilder, WritesHeaderFieldsAsSet) {
  RecordingBuilder b(108);
  b.client("AB123", "Ann Brown").date(2024, 3, 1).time_of_day(3600).rate(128).sequence_code(77).sequence_code(5, 31);
  b.machine_id(9).format_string("XYZ");
  b.extension().LCODE = 2;
  b.extension().XGUID = "{guid}";
  b.extension().JDOB = 720000;
  const auto file = b.build();
  const auto h = read_recording_header(built_bytes(file));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->VERSION, 108);
  EXPECT_EQ(cstring(h->FILETYPE, 4), "RAWD");
  EXPECT_EQ(cstring(h->CLIENTCODE, 32), "AB123");
  EXPECT_EQ(cstring(h->CLIENTNAME, 64), "Ann Brown");
  // Days are counted with 1 January of year 1 as day 1: 738885 days up to the end of 2023, then 31
  // + 29 + 1.
  EXPECT_EQ(h->DATECODE, 738946u);  // 1 March 2024
  EXPECT_EQ(h->TIMECODE, 3600u);
  EXPECT_EQ(h->CLOCKRATE, 128);
  EXPECT_EQ(h->MACHINEID, 9u);
  EXPECT_EQ(cstring(h->FORMATSTRING, 16), "XYZ");
  EXPECT_EQ(h->SEQUENCECODE[0], 77u);
  EXPECT_EQ(h->SEQUENCECODE[31], 5u);
  // No record was added, so there is no control block to point to.
  EXPECT_EQ(h->CONTROLOFFSET, 0u);
  const auto ext = read_extension_header(built_bytes(file), 108);
  ASSERT_TRUE(ext);
  EXPECT_EQ(ext->LCODE, 2);
  EXPECT_EQ(cstring(ext->XGUID, 32), "{guid}");
  EXPECT_EQ(ext->JDOB, 720000u);
}

TEST(RecordingBuilder, ExtensionWidthFollowsTheFormat) {
  for (std::uint16_t format : {104, 106, 108}) {
    RecordingBuilder b(format);
    b.extension().LCODE = 9;
    b.extension().XGUID = "G";
    const auto file = b.build();
    // 106 writes 24 bytes (no XGUID), 108 56; 104 none.
    EXPECT_EQ(file.bytes[570], format == 104 ? '\0' : '\x09') << format;
    if (format == 104) {
      // The file ends where the extension would start; bytes[570] above is then the string's
      // terminating zero, which may be read.
      EXPECT_EQ(file.bytes.size(), 570u);
    } else {
      EXPECT_EQ(file.bytes.size(), 630u) << format;  // the 60 bytes readers take are all there
      // 594 is 570 + 24, the first byte of XGUID. Format 106 stops writing just before it, so
      // padding is found there.
      EXPECT_EQ(file.bytes[594], format == 108 ? 'G' : '\0') << format;
    }
  }
  RecordingBuilder b(110);
  const auto file = b.build();
  EXPECT_EQ(file.bytes.size(), 334u + 16 * 20);
  EXPECT_EQ(read_extension_header(built_bytes(file), 110)->CHANOFFSET, 334u);
}

TEST(RecordingBuilder, ChannelChainsHoldTheSamplesInEveryOrder) {
  for (auto order : {RecordingBuilder::Order::interleaved, RecordingBuilder::Order::data_first,
                     RecordingBuilder::Order::control_first}) {
    RecordingBuilder b(110);
    b.order(order);
    std::vector<std::vector<std::int16_t>> channels(3);
    for (std::size_t c = 0; c < channels.size(); ++c) {
      // Lengths of 700, 800 and 900 at 256 samples a block need 3, 4 and 4 blocks, the last of
      // each partly filled. The third channel passes 32767 from i = 800 on; the cast wraps it
      // before it is stored, so both sides of the comparison hold the same value.
      for (int i = 0; i < 700 + static_cast<int>(c) * 100; ++i)
        channels[c].push_back(static_cast<std::int16_t>(i * (c % 2 ? -37 : 41)));
      b.add_channel();
      b.channel_samples(c, channels[c], 256);
    }
    for (int i = 0; i < 10; ++i) {
      b.number_record(0xF100, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i));
      // Closes a block after records 2, 5 and 8, which leaves blocks of 3, 3, 3 and 1 records.
      if (i % 3 == 2) b.new_control_block();
    }
    const auto file = b.build();
    for (std::size_t c = 0; c < channels.size(); ++c) EXPECT_EQ(samples_of(file, c), channels[c]);
    EXPECT_EQ(file.data_blocks[2].size(), 4u);
    EXPECT_EQ(file.control_blocks.size(), 4u);
    const auto records = rawcb(built_bytes(file));
    ASSERT_EQ(records.records.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(records.records[i].time, i);
      // Number and time are both i, so this byte shows that records[i] is the offset of the right
      // record, wherever the order put the control blocks.
      EXPECT_EQ(file.bytes.substr(file.records[i] + 4, 1), std::string(1, static_cast<char>(i)));
    }
    EXPECT_EQ(read_recording_header(built_bytes(file))->BLOCKSIZE, 14u + 512u);
  }
}

TEST(RecordingBuilder, PadsTextPayloadsToAnEvenLengthOfAtLeastEight) {
  RecordingBuilder b;
  b.text_record(0x4000, 0, "C3-A1").text_record(0xF130, 0, "ABCDEFGHI").text_record(0xF130, 0, "ABCDEFGH");
  b.record(0x0000, 0, "xy");
  const auto records = rawcb(built_bytes(b.build())).records;
  ASSERT_EQ(records.size(), 4u);
  // The s suffix keeps the zeros in the expected text; a plain literal would be compared only up
  // to the first one.
  EXPECT_EQ(records[0].payload, "C3-A1\0\0\0"s);
  // The size counts the 8 bytes before the payload: 8 + 8 here, 8 + 10 for the nine letters below.
  EXPECT_EQ(records[0].size, 16);
  EXPECT_EQ(records[1].payload, "ABCDEFGHI\0"s);
  EXPECT_EQ(records[1].size, 18);
  EXPECT_EQ(records[2].payload, "ABCDEFGH");
  EXPECT_EQ(records[3].payload, "xy\0\0\0\0\0\0"s);
}

TEST(RecordingBuilder, SplitsRecordsIntoBlocksOnRequest) {
  RecordingBuilder b;
  b.records_per_block(4);
  for (std::uint32_t i = 0; i < 10; ++i) b.number_record(0x0000, i, i);
  const auto file = b.build();
  EXPECT_EQ(file.control_blocks.size(), 3u);
  // A control block starts with its own size: 8 header bytes and four 16-byte records make 72. The
  // last block holds the two left over, 40 bytes.
  EXPECT_EQ(*common::read_u32(built_bytes(file), file.control_blocks[0]), 8u + 4 * 16);
  EXPECT_EQ(*common::read_u32(built_bytes(file), file.control_blocks[2]), 8u + 2 * 16);
  EXPECT_EQ(rawcb(built_bytes(file)).records.size(), 10u);
}

TEST(RecordingBuilder, WritesFiles) {
  test::TempDir dir;
  RecordingBuilder b(106);
  b.number_record(0xF100, 1, 0);
  ASSERT_TRUE(b.write(dir / "a.raw"));
  // Building again after write gives the same bytes, so the builder is not used up by it.
  EXPECT_EQ(test::read_bytes(dir / "a.raw"), b.build().bytes);
  EXPECT_FALSE(b.write(dir / "no" / "such" / "folder.raw"));
}

}  // namespace
}  // namespace pravex::rawfile
