/*
 * Checks how control records are listed and how a recording is summed up into length, rate, events
 * and electrode sites. RecordingBuilder lays out chained control and data blocks, and many tests
 * then redirect a pointer or cut the bytes. The two chains follow different rules: a truncated
 * control chain fails the whole call and drops its records, while a broken data chain merely
 * shortens the length. In both, coming back to a visited block ends the walk without failure.
 */
#include "rawfile/control_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

using namespace std::string_literals;

// The view points into file.bytes. Passing b.build() directly works because the temporary lives to
// the end of the full expression, so a result used after that must not refer to those bytes.
ByteView view(const BuiltRecording& file) { return common::as_bytes(file.bytes); }

// Uses EXPECT since a gtest ASSERT cannot be used in a function that returns a value. On failure
// the caller gets an empty RecordingInfo and carries on.
RecordingInfo info_of(const BuiltRecording& file) {
  auto info = rawinfofd(view(file));
  EXPECT_TRUE(info);
  return info.value.value_or(RecordingInfo{});
}

TEST(Rawcb, ReturnsEveryRecordInFileOrderAcrossBlocks) {
  RecordingBuilder b;
  b.number_record(0x0000, 900, 1, 2).new_control_block(8);  // CBSIZE 8: no records in it
  b.new_control_block();
  b.text_record(0xF130, 5, "a longer mark text!");  // size 28: 20 payload bytes
  b.record(0x1230, 0, "12345678ABCDEFGH");          // size 24: 16 payload bytes
  const auto result = rawcb(view(b.build()));
  ASSERT_EQ(result.status, RAW_OK);
  ASSERT_EQ(result.records.size(), 3u);
  // A size counts the 8-byte record head, so 16 means 8 payload bytes, here two 32-bit numbers
  // with the low byte first.
  EXPECT_EQ(result.records[0], (ControlRecord{16, 0x0000, 900, "\1\0\0\0\2\0\0\0"s}));
  EXPECT_EQ(result.records[1].size, 28);
  EXPECT_EQ(result.records[1].payload, "a longer mark text!\0"s);
  EXPECT_EQ(result.records[2], (ControlRecord{24, 0x1230, 0, "12345678ABCDEFGH"}));
}

TEST(Rawcb, NoControlBlocksIsAnEmptySuccess) {
  RecordingBuilder b;
  // 300 samples in blocks of 256 make two blocks, so the length must be summed over the chain.
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(300, 1), 256);
  const auto file = b.build();
  const auto result = rawcb(view(file));
  EXPECT_EQ(result.status, RAW_OK);
  EXPECT_TRUE(result.records.empty());
  const auto info = info_of(file);
  EXPECT_EQ(info.length, 300u);
  EXPECT_EQ(info.rate, 256);
  EXPECT_TRUE(info.events.empty());
  EXPECT_EQ(info.sites, InitialSites{});
}

TEST(Rawcb, ASizeZeroRecordEndsTheWholeWalk) {
  RecordingBuilder b;
  b.number_record(0xF100, 10, 0).text_record(0x4000, 0, "C3").number_record(0xF110, 20, 0);
  b.raw_record(0, 0xF120, 30, std::string(8, '\0'));
  b.number_record(0xF100, 40, 0);
  // The zero size ends more than its own block: this further control block must not be read, so
  // the event at 50 is missing below.
  b.new_control_block().number_record(0xF110, 50, 0);
  const auto file = b.build();
  const auto result = rawcb(view(file));
  EXPECT_EQ(result.status, RAW_OK);
  EXPECT_EQ(result.records.size(), 3u);
  const auto info = info_of(file);
  // The event number is the middle byte of the code, bits 4 to 11: 0xF100 gives 16 and 0xF110
  // gives 17.
  EXPECT_EQ(info.events, (std::vector<RecordingEvent>{{16, 10, {}}, {17, 20, {}}}));
  EXPECT_EQ(info.sites.count, 1);
  EXPECT_EQ(info.sites.sites[0], "C3");
}

TEST(Rawcb, ASizeZeroRecordCutShortFailsLikeAnyTruncatedRecord) {
  RecordingBuilder b;
  b.number_record(0xF100, 10, 0).raw_record(0, 0, 0, std::string(8, '\0'));
  auto file = b.build();
  ASSERT_EQ(rawcb(view(file)).status, RAW_OK);
  // The end marker is honoured only after its 16 bytes have been read, so 10 of them make a
  // failure and not a normal end.
  file.bytes.resize(file.records[1] + 10);  // the zero size is there, the rest of its 16 bytes not
  EXPECT_EQ(rawcb(view(file)).status, RAW_FAILURE);
  EXPECT_FALSE(rawinfofd(view(file)));
}

TEST(Rawcb, TruncationAnywhereInTheChainFailsAndDropsEverything) {
  RecordingBuilder b;
  // Places the control blocks after the data, so that shortening the file cuts into them.
  b.order(RecordingBuilder::Order::data_first);
  b.number_record(0xF100, 1, 0)
      .new_control_block()
      .number_record(0xF110, 2, 0)
      .text_record(0xF130, 3, "some text here!");
  const auto whole = b.build();
  const std::size_t last = whole.records.back();
  // Cut inside the block header, the record head and the further payload bytes.
  for (std::size_t end : {std::size_t{whole.control_blocks[1] + 4}, last + 8, last + 17, whole.bytes.size() - 1}) {
    auto file = whole;
    file.bytes.resize(end);
    const auto result = rawcb(view(file));
    EXPECT_EQ(result.status, RAW_FAILURE) << end;
    EXPECT_TRUE(result.records.empty()) << end;
    EXPECT_FALSE(rawinfofd(view(file))) << end;
    EXPECT_FALSE(detail::comn_info(view(file), *read_recording_header(view(file)))) << end;
  }
}

TEST(Rawcb, RejectsWhatIsNoRecording) {
  auto file = RecordingBuilder(105).build();
  EXPECT_EQ(rawcb(view(file)).status, RAW_FAILURE);
  EXPECT_FALSE(rawinfofd(view(file)));
  file = RecordingBuilder(110).build();
  // One byte short of the 270-byte header, in an otherwise accepted format.
  file.bytes.resize(269);
  EXPECT_EQ(rawcb(view(file)).status, RAW_FAILURE);
  EXPECT_FALSE(rawinfofd(view(file)));
}

TEST(Rawcb, ReadsEachRecordWhereThePreviousOneEnded) {
  // A record claiming size 4 still takes 16 bytes; the count adds only 4, so the block
  // (CBSIZE 8 + 4 + 16) holds two records although three are written.
  RecordingBuilder b;
  b.raw_record(4, 0x0010, 1, "AAAAAAAA").number_record(0x0020, 2, 9).number_record(0x0030, 3, 9);
  // The count starts at 8 for the block header: 8 + 4 = 12 is below 28, so a second record is
  // read, and 12 + 16 = 28 ends the block.
  b.control_block_size(8 + 4 + 16);
  const auto result = rawcb(view(b.build()));
  ASSERT_EQ(result.status, RAW_OK);
  ASSERT_EQ(result.records.size(), 2u);
  EXPECT_EQ(result.records[0].size, 4);
  EXPECT_EQ(result.records[0].payload, "AAAAAAAA");
  EXPECT_EQ(result.records[1].code, 0x0020);
}

TEST(Rawcb, AHugeCbsizeRunsIntoTheEndOfTheFileAndFails) {
  RecordingBuilder b;
  // The block size is not clipped to the file: after the one real record the walk goes on reading
  // and fails at the end of the bytes.
  b.number_record(0xF100, 1, 0).control_block_size(0xffffffff);
  EXPECT_EQ(rawcb(view(b.build())).status, RAW_FAILURE);
}

TEST(Rawcb, ARecordLargerThanTheFileFails) {
  RecordingBuilder b;
  // The size claims 65535 bytes, far more than are present, so the record is refused and not
  // shortened.
  b.raw_record(0xffff, 0xF130, 1, "short");
  EXPECT_EQ(rawcb(view(b.build())).status, RAW_FAILURE);
}

TEST(Rawcb, ChainsThatPointBackEndWithoutFailure) {
  RecordingBuilder b;
  b.number_record(0xF100, 1, 0).new_control_block().number_record(0xF110, 2, 0);
  auto file = b.build();
  // The second block points back to the first.
  file.poke_u32(file.control_blocks[1] + 4, file.control_blocks[0]);
  auto result = rawcb(view(file));
  EXPECT_EQ(result.status, RAW_OK);
  EXPECT_EQ(result.records.size(), 2u);
  EXPECT_EQ(info_of(file).events.size(), 2u);
  // A block that points to itself.
  file.poke_u32(file.control_blocks[0] + 4, file.control_blocks[0]);
  result = rawcb(view(file));
  EXPECT_EQ(result.status, RAW_OK);
  EXPECT_EQ(result.records.size(), 1u);
  // Backwards but not revisiting: both blocks are read, in chain order.
  RecordingBuilder c;
  c.order(RecordingBuilder::Order::control_first);
  c.number_record(0xF100, 1, 0).new_control_block().number_record(0xF110, 2, 0);
  auto back = c.build();
  // Offset 262 of the file header holds the first control block. The chain now runs from the
  // second block to the first, which shows that a lower position alone does not end a walk.
  back.poke_u32(262, back.control_blocks[1]);
  back.poke_u32(back.control_blocks[1] + 4, back.control_blocks[0]);
  back.poke_u32(back.control_blocks[0] + 4, 0);
  result = rawcb(view(back));
  ASSERT_EQ(result.records.size(), 2u);
  EXPECT_EQ(result.records[0].code, 0xF110);
}

TEST(Rawcb, OpensPathsWithoutRegardToCase) {
  test::TempDir dir;
  RecordingBuilder b;
  b.number_record(0xF100, 1, 0);
  ASSERT_TRUE(b.write(dir / "SESSION.RAW"));
  EXPECT_EQ(rawcb(dir / "session.raw").records.size(), 1u);
  EXPECT_TRUE(rawinfo(dir / "Session.Raw"));
  EXPECT_EQ(rawcb(dir / "missing.raw").status, RAW_FAILURE);
  EXPECT_FALSE(rawinfo(dir / "missing.raw"));
}

TEST(Rawcb, TraceOutputDoesNotChangeTheResult) {
  RecordingBuilder b;
  // Code 0xFFF3 has the event number 255, the highest possible, which the trace prints as y255.
  b.text_record(0x4001, 0, "C3-A1").raw_record(16, 0xFFF3, 7, "12345678");
  const auto file = b.build();
  testing::internal::CaptureStdout();
  const auto traced = rawcb(view(file), 2);
  const auto info = rawinfofd(view(file), 2);
  // Capturing ends here, before the checks, so their own messages reach the real output.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(traced.records, rawcb(view(file)).records);
  EXPECT_NE(out.find("cb @ "), std::string::npos);
  EXPECT_NE(out.find("Site  Set    1 C3-A1"), std::string::npos);
  EXPECT_NE(out.find("Event y255"), std::string::npos);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sites.sites[1], "C3-A1");
}

// The low four bits of the code choose the slot, and slots 0 to 3 are kept; 0x4005 therefore
// changes nothing. The count is the highest filled slot plus one, so slots 0 and 2 give 3. A
// second record for a filled slot replaces it at time 1 or 2, but not at 3 or 500.
TEST(RawEvents, SiteSlotsKeepTheFirstSiteUnlessAStartRecordFollows) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> sites;  // code, time; texts S0, S1...
    InitialSites expected;
  };
  const Case cases[] = {
      {"later record keeps the first", {{0x4001, 0}, {0x4001, 500}}, {2, {"", "S0", "", ""}}},
      {"start record replaces", {{0x4001, 500}, {0x4001, 1}}, {2, {"", "S1", "", ""}}},
      {"last start record wins", {{0x4001, 0}, {0x4001, 2}}, {2, {"", "S1", "", ""}}},
      {"time 3 is no start record", {{0x4001, 0}, {0x4001, 3}}, {2, {"", "S0", "", ""}}},
      {"channels 0 and 2", {{0x4000, 0}, {0x4002, 0}}, {3, {"S0", "", "S1", ""}}},
      {"channel 5 only", {{0x4005, 0}}, {0, {"", "", "", ""}}},
      {"any action of group 4", {{0x4FF3, 0}}, {4, {"", "", "", "S0"}}},
  };
  for (const auto& c : cases) {
    RecordingBuilder b;
    int n = 0;
    for (const auto& [code, time] : c.sites) b.text_record(code, time, "S" + std::to_string(n++));
    // Builds twice, once for the bytes and once for the block position, which needs build() to
    // give the same layout both times.
    const auto walk = detail::raw_events(view(b.build()), b.build().control_blocks[0]);
    ASSERT_TRUE(walk) << c.name;
    EXPECT_EQ(walk->sites, c.expected) << c.name;
    EXPECT_TRUE(walk->events.empty()) << c.name;
  }
}

TEST(RawEvents, AnEmptySiteTextFillsItsSlot) {
  RecordingBuilder b;
  // The empty text occupies slot 1, so C4 at time 10 comes too late and the count is still 2.
  b.text_record(0x4001, 5, "").text_record(0x4001, 10, "C4");
  const auto file = b.build();
  const auto info = info_of(file);
  EXPECT_EQ(info.sites, (InitialSites{2, {"", "", "", ""}}));
  const auto common = detail::comn_info(view(file), *read_recording_header(view(file)));
  ASSERT_TRUE(common);
  // Each of the four slots adds a blank and its text, so four empty texts leave four blanks.
  EXPECT_EQ(common->sites, "    ");
}

TEST(RawEvents, EventsCarryTextsFromTheirOwnPayloadOnly) {
  RecordingBuilder b;
  b.text_record(0xF130, 10, "first mark with a long text");
  // Without a NUL the text must stop at the end of its payload and not run into the next record.
  b.raw_record(16, 0xF000, 20, "ABCDEFGH");  // eight characters, no NUL
  // The number's bytes would read as AAAA, so taking a text from this code would show up at once.
  b.number_record(0xF120, 30, 0x41414141);   // a plain mark: no text
  b.text_record(0x6000, 35, "not an event");
  // Here the NUL ends the text early: "xy" is kept and the z bytes are dropped.
  b.raw_record(16, 0xF130, 40, "xy\0zzzzz"s);
  const auto info = info_of(b.build());
  const std::vector<RecordingEvent> expected{
      {19, 10, "first mark with a long text"}, {0, 20, "ABCDEFGH"}, {18, 30, {}}, {19, 40, "xy"}};
  EXPECT_EQ(info.events, expected);
}

TEST(CommonInfo, GivesSitesTextAndTheFirstTextMark) {
  RecordingBuilder b;
  b.text_record(0x4000, 0, "C3-A1").text_record(0x4001, 0, "C4-A2");
  b.number_record(0xF100, 5, 0).text_record(0xF000, 9, "eyes closed").text_record(0xF130, 12, "second");
  const auto file = b.build();
  const auto info = detail::comn_info(view(file), *read_recording_header(view(file)));
  ASSERT_TRUE(info);
  // Two names with a leading blank each, then one blank for each of the two empty slots.
  EXPECT_EQ(info->sites, " C3-A1 C4-A2  ");
  // The mark at time 5 carries no text and is passed over; the one at 12 comes after a text has
  // been found.
  EXPECT_EQ(info->first_text, "eyes closed");
  RecordingBuilder none;
  none.number_record(0xF100, 5, 0);
  const auto plain = none.build();
  const auto empty = detail::comn_info(view(plain), *read_recording_header(view(plain)));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->sites, "    ");
  EXPECT_EQ(empty->first_text, "");
}

TEST(Rawinfo, LengthComesFromChannelZerosBlocks) {
  RecordingBuilder b;
  const auto ch0 = b.add_channel();
  auto other = RecordingBuilder::default_channel();
  const auto ch1 = b.add_channel(other);
  // Counts (1000 + 500) / 2 = 750 samples. The next block, of length 0, ends the chain although it
  // is followed by a full one, and the 5000 samples of the other channel must not matter.
  b.raw_data_block(ch0, 1014, std::string(1000, '\0')).raw_data_block(ch0, 514, std::string(500, '\0'));
  b.raw_data_block(ch0, 0, std::string(100, '\0'));
  b.raw_data_block(ch0, 1014, std::string(1000, '\0'));  // after the end marker: not counted
  b.channel_samples(ch1, std::vector<std::int16_t>(5000, 0));
  b.channel(ch0).NOLENGTH = 1;  // channel 0 counts whatever it says
  b.rate(128);
  const auto file = b.build();
  const auto info = info_of(file);
  EXPECT_EQ(info.length, 750u);
  EXPECT_EQ(info.rate, 128);
}

TEST(Rawinfo, DataChainEdgeCases) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> lengths;
    std::uint64_t expected;
  };
  // Length 114 carries 100 bytes, or 50 samples. Lengths 15 and 17 carry 1 and 3 bytes, and the
  // expected 2 is their total of 4 halved; halving block by block would give 1.
  const Case cases[] = {
      {"length 14 carries nothing, chain goes on", {14, 114}, 50},
      {"length below 14 ends the chain", {114, 13, 114}, 50},
      {"odd byte is no sample", {15, 17}, 2},
      {"no blocks", {}, 0},
  };
  for (const auto& c : cases) {
    RecordingBuilder b;
    const auto ch = b.add_channel();
    // A length below 14 gets no payload, as the subtraction would wrap around to a huge unsigned
    // size.
    for (auto len : c.lengths) b.raw_data_block(ch, len, std::string(len >= 14 ? len - 14 : 0, '\0'));
    EXPECT_EQ(info_of(b.build()).length, c.expected) << c.name;
  }
}

TEST(Rawinfo, CutOrLoopingDataChainsShortenTheLengthWithoutFailure) {
  RecordingBuilder b;
  b.order(RecordingBuilder::Order::data_first);
  const auto ch = b.add_channel();
  // Three blocks of 100 samples, so each length expected below tells how many blocks were counted.
  b.channel_samples(ch, std::vector<std::int16_t>(300, 7), 100);
  auto file = b.build();
  EXPECT_EQ(info_of(file).length, 300u);
  auto looped = file;
  looped.poke_u32(looped.data_blocks[0][2] + 10, looped.data_blocks[0][0]);
  EXPECT_EQ(info_of(looped).length, 300u);
  auto cut = file;
  // Leaves 5 of the 14 header bytes of the third block, so two blocks count.
  cut.bytes.resize(file.data_blocks[0][2] + 5);  // third header not whole
  EXPECT_EQ(info_of(cut).length, 200u);
  auto wild = file;
  // The first block now points far past the end, and its own 100 samples still count. rawread
  // treats such a pointer as a failure instead.
  wild.poke_u32(wild.data_blocks[0][0] + 10, 0xfffffff0);
  EXPECT_EQ(info_of(wild).length, 100u);
}

TEST(Rawinfo, AFormat110FileTooShortForItsExtensionHasLengthZero) {
  RecordingBuilder b(110);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(10, 1));
  auto file = b.build();
  for (std::size_t size : {std::size_t{270}, std::size_t{300}, std::size_t{340}}) {
    // The first pass cuts the file to 270 bytes; the later ones lengthen it again with zero bytes,
    // still too short for the extension.
    file.bytes.resize(size);
    // Clears the first control block position, which would otherwise point past the cut and fail
    // the call for a different reason.
    file.poke_u32(262, 0);
    const auto info = rawinfofd(common::as_bytes(file.bytes));
    ASSERT_TRUE(info) << size;
    EXPECT_EQ(info->length, 0u) << size;
  }
}

TEST(Rawinfo, EveryFormatIsSummarised) {
  for (std::uint16_t format : {104, 106, 108, 110}) {
    RecordingBuilder b(format);
    // 1000 samples in blocks of 256 give four blocks, the last one partly filled, so a wrong chain
    // start in one of the formats would change the length.
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(1000, -3), 256);
    b.text_record(0x4000, 0, "Cz").text_record(0xF130, 256, "start");
    const auto info = info_of(b.build());
    EXPECT_EQ(info.length, 1000u) << format;
    EXPECT_EQ(info.events, (std::vector<RecordingEvent>{{19, 256, "start"}})) << format;
    EXPECT_EQ(info.sites.count, 1) << format;
  }
}

}  // namespace
}  // namespace pravex::rawfile
