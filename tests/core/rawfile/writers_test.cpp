/*
 * Checks the functions that change, copy or create recordings, mostly by reading the result back
 * with the readers of the same library. writeheader replaces the client fields in place,
 * MakeRawPartial copies a recording under a new client code and can cut its channels to a sample
 * range, and create_pseudo_file builds a whole recording from lists of doubles. The last tests
 * look at the byte strings from makecb and reformat, a control block and a data block. Many
 * expectations compare bytes outside the changed fields, since a writer must leave those alone.
 */
#include "rawfile/writers.hpp"

#include <gtest/gtest.h>

#include "common/bytes.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/header_fields.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

namespace fs = std::filesystem;
using common::as_bytes;

// A missing field or one of another type makes value() or std::get throw, which gtest reports as a
// failure of the calling test.
std::string field(const std::string& bytes, const char* name) {
  return std::get<std::string>(rawheaderfield(as_bytes(bytes), name).value());
}
std::int64_t number(const std::string& bytes, const char* name) {
  return std::get<std::int64_t>(rawheaderfield(as_bytes(bytes), name).value());
}

// Each value equals its index, so the first and last values read back tell exactly which samples a
// cut kept.
std::vector<double> ramp(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i);
  return v;
}

TEST(WriteHeader, ReplacesClientCodeAndNameOnly) {
  test::TempDir dir;
  RecordingBuilder b(110);
  b.client("OLD", "Old Name");
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(300, 7));
  const auto before = b.build().bytes;
  test::write_bytes(dir / "a.raw", before);

  // The file exists as a.raw, so opening A.RAW must find it and change that same file. The code
  // field has 32 bytes, so 40 letters are cut to 32 and fill it without a closing NUL.
  EXPECT_EQ(writeheader(dir / "A.RAW", std::string(40, 'X'), "New Name"), WriteStatus::done);
  const auto after = test::read_bytes(dir / "a.raw");
  EXPECT_EQ(field(after, "CLIENTCODE"), std::string(32, 'X'));
  EXPECT_EQ(field(after, "CLIENTNAME"), "New Name");
  ASSERT_EQ(after.size(), before.size());
  // The client fields lie within bytes 14 to 109. Everything before and after them must stay the
  // same, byte for byte.
  EXPECT_EQ(after.substr(0, 14), before.substr(0, 14));
  EXPECT_EQ(after.substr(110), before.substr(110));

  EXPECT_EQ(writeheader(dir / "a.raw", "AB", "C"), WriteStatus::done);
  const auto again = test::read_bytes(dir / "a.raw");
  // A shorter code is padded with NUL over the full 32 bytes; otherwise letters of the previous
  // code would remain behind it.
  EXPECT_EQ(again.substr(14, 32), std::string("AB") + std::string(30, '\0'));
}

TEST(WriteHeader, FailuresLeaveTheFileAsItWas) {
  test::TempDir dir;
  RecordingBuilder b(106);
  b.add_channel();
  auto good = b.build().bytes;
  struct Case {
    std::string bytes;
    WriteStatus expected;
  };
  auto not_rawd = good;
  not_rawd[0] = 'X';
  auto bad_version = good;
  // Offset 4 is the low byte of the little-endian version, so this turns 106 into 105.
  bad_version[4] = 105;
  const Case cases[] = {{std::string(100, 'R'), WriteStatus::short_header},
                        {not_rawd, WriteStatus::not_rawd},
                        {bad_version, WriteStatus::bad_version}};
  for (const auto& c : cases) {
    test::write_bytes(dir / "x.raw", c.bytes);
    EXPECT_EQ(writeheader(dir / "x.raw", "NEW", "New"), c.expected);
    EXPECT_EQ(test::read_bytes(dir / "x.raw"), c.bytes);
    EXPECT_EQ(MakeRawPartial(dir / "copy.raw", dir / "x.raw"), c.expected);
    // A source that is refused must not leave a new file behind either.
    EXPECT_FALSE(fs::exists(dir / "copy.raw"));
  }
  EXPECT_EQ(writeheader(dir / "missing.raw", "A", "B"), WriteStatus::cannot_open);
  EXPECT_EQ(MakeRawPartial(dir / "copy.raw", dir / "missing.raw"), WriteStatus::cannot_open);
}

TEST(MakeRawPartial, WholeCopyChangesOnlyCodeAndName) {
  test::TempDir dir;
  RecordingBuilder b(108);
  b.client("JDOE", "John Doe");
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(600, 3));
  b.text_record(0x4000, 0, "C3-A1");
  const auto original = b.build().bytes;
  // The 70-letter folder makes the path longer than 60 characters whatever the temporary folder is
  // called. The client name then keeps the end of the path: 48 letters d and the 12 characters of
  // /session.raw.
  const fs::path source = dir.path() / std::string(70, 'd') / "session.raw";
  test::write_bytes(source, original);

  ASSERT_EQ(MakeRawPartial(dir / "pool.raw", source), WriteStatus::done);
  const auto copy = test::read_bytes(dir / "pool.raw");
  const std::string text = source.string();
  EXPECT_EQ(field(copy, "CLIENTCODE"), "STDYDATAPOOL");
  EXPECT_EQ(field(copy, "CLIENTNAME"), text.substr(text.size() - 60));
  EXPECT_EQ(copy.substr(0, 14), original.substr(0, 14));
  EXPECT_EQ(copy.substr(110), original.substr(110));
  EXPECT_EQ(test::read_bytes(source), original);

  test::write_bytes(dir / "s.raw", original);
  ASSERT_EQ(MakeRawPartial(dir / "short.raw", dir / "s.raw"), WriteStatus::done);
  // A path that fits is stored whole. This needs a temporary folder short enough for the full path
  // to stay within 60 characters.
  EXPECT_EQ(field(test::read_bytes(dir / "short.raw"), "CLIENTNAME"), (dir / "s.raw").string());

  EXPECT_EQ(MakeRawPartial(dir / "no" / "such" / "folder.raw", dir / "s.raw"), WriteStatus::cannot_open);
}

TEST(MakeRawPartial, CutsEachChannelsFirstBlockToTheRange) {
  test::TempDir dir;
  std::vector<std::vector<double>> data{ramp(1000), ramp(1000), ramp(1000)};
  // Three channels are stored as four, the last one being a copy, so four factors are given. A
  // factor of 1 makes the values read back equal to the stored samples.
  ASSERT_EQ(create_pseudo_file(dir / "synth.raw", 256, data, {}, default_pseudo_sites(),
                               std::vector<double>{1.0, 1.0, 1.0, 1.0}),
            WriteStatus::done);
  const auto before = test::read_bytes(dir / "synth.raw");
  ASSERT_EQ(MakeRawPartial(dir / "cut.raw", dir / "synth.raw", 100, 199), WriteStatus::done);
  const auto cut = test::read_bytes(dir / "cut.raw");
  for (int k = 0; k < 4; ++k) {
    const auto old_ch = read_channel_header(as_bytes(before), 110, static_cast<std::size_t>(k));
    const auto new_ch = read_channel_header(as_bytes(cut), 110, static_cast<std::size_t>(k));
    // The range 100 to 199 includes both ends. A sample takes 2 bytes, so the block starts 100 * 2
    // = 200 bytes later; its 14-byte header then lies over old samples and ends just where sample
    // 100 begins. The new length is 14 + 100 * 2 = 214.
    EXPECT_EQ(new_ch->FIRSTBLOCK, old_ch->FIRSTBLOCK + 200);
    EXPECT_EQ(decode_data_block_header(as_bytes(cut), new_ch->FIRSTBLOCK)->BLOCKLENGTH, 214u);
    const auto values = rawreadvalues(as_bytes(cut), k);
    ASSERT_TRUE(values.ok());
    ASSERT_EQ(values.values.size(), 100u);
    EXPECT_EQ(values.values.front(), 100.0);
    EXPECT_EQ(values.values.back(), 199.0);
  }
  // Control records still describe the whole recording.
  EXPECT_EQ(rawcb(as_bytes(cut)).records, rawcb(as_bytes(before)).records);
}

TEST(MakeRawPartial, RateDivisorAndRangesThatDoNotFit) {
  test::TempDir dir;
  RecordingBuilder b(110);
  const std::vector<std::int16_t> s(1000, 1);
  auto halved = b.add_channel();
  // The range counts at the full rate. With a divisor of 2, samples 100 to 199 become 50 to 99, so
  // the block moves by 50 * 2 = 100 bytes and its length is 14 + 50 * 2 = 114.
  b.channel(halved).RATEDIVISOR = 2;
  b.data_block(halved, s);
  auto zero = b.add_channel();
  b.channel(zero).RATEDIVISOR = 0;
  b.data_block(zero, s);
  auto empty = b.add_channel();
  b.raw_data_block(empty, 0);
  b.add_channel();  // no data: skipped
  const auto file = b.build();
  test::write_bytes(dir / "a.raw", file.bytes);

  // This status does not mean that nothing was written: the copy exists and its first channel has
  // been cut.
  EXPECT_EQ(MakeRawPartial(dir / "b.raw", dir / "a.raw", 100, 199), WriteStatus::empty_block);
  const auto copy = test::read_bytes(dir / "b.raw");
  const auto ch0 = read_channel_header(as_bytes(copy), 110, 0);
  EXPECT_EQ(ch0->FIRSTBLOCK, file.data_blocks[0][0] + 100);
  EXPECT_EQ(decode_data_block_header(as_bytes(copy), ch0->FIRSTBLOCK)->BLOCKLENGTH, 114u);
  EXPECT_EQ(read_channel_header(as_bytes(copy), 110, 1)->FIRSTBLOCK, file.data_blocks[1][0]);  // untouched

  // A range beyond the first block leaves the channels alone.
  RecordingBuilder small(110);
  small.data_block(small.add_channel(), s);
  test::write_bytes(dir / "c.raw", small.build().bytes);
  // The block holds samples 0 to 999, so a range ending at 1000 is one too long, while 0 to 999
  // below just fits. The copy is still written, and past the recording header it equals the
  // source.
  EXPECT_EQ(MakeRawPartial(dir / "d.raw", dir / "c.raw", 900, 1000), WriteStatus::block_not_fitting);
  const auto d = test::read_bytes(dir / "d.raw");
  EXPECT_EQ(d.substr(RAW_HEADER_SIZE), small.build().bytes.substr(RAW_HEADER_SIZE));
  EXPECT_EQ(MakeRawPartial(dir / "e.raw", dir / "c.raw", 0, 999), WriteStatus::done);
}

TEST(CreatePseudoFile, FormatChoiceAndLayout) {
  test::TempDir dir;
  // Without factors the values are divided by the dummy factor, cut to whole numbers and limited
  // to 16 bits. The list is passed as a variable because the writer adds the copied channel to it.
  std::vector<std::vector<double>> one{{1.0, 5000.0, -5000.0, -1.0}};
  ASSERT_EQ(create_pseudo_file(dir / "one.raw", 128, one), WriteStatus::done);
  EXPECT_EQ(one.size(), 2u);  // the channel was doubled
  const auto f106 = test::read_bytes(dir / "one.raw");
  EXPECT_EQ(number(f106, "VERSION"), 106);
  EXPECT_EQ(number(f106, "NUMBERCHANNELS"), 2);
  EXPECT_EQ(number(f106, "CLOCKRATE"), 128);
  EXPECT_EQ(number(f106, "DATECODE"), 733466);
  EXPECT_EQ(number(f106, "TIMECODE"), 42934);
  EXPECT_EQ(field(f106, "FORMATSTRING"), "CCIRI");
  EXPECT_EQ(field(f106, "CLIENTCODE"), "EEGDEMO");
  EXPECT_EQ(number(f106, "LCODE"), 5);
  EXPECT_EQ(number(f106, "BSEX"), 'M');
  EXPECT_EQ(number(f106, "JDOB"), 733184);
  const auto h = read_recording_header(as_bytes(f106));
  EXPECT_EQ(h->CONTROLOFFSET, 594u);
  // A data block is a 14-byte header followed by 4 samples of 2 bytes.
  EXPECT_EQ(h->BLOCKSIZE, 14u + 8u);
  const auto raw = rawread(as_bytes(f106), 1);
  ASSERT_TRUE(raw.ok());
  // The length 8 has to be given, because the NUL bytes inside the literal would otherwise end the
  // string early.
  EXPECT_EQ(raw.pieces[0], std::string("\x0e\x00\xff\x7f\x00\x80\xf2\xff", 8));  // 14, 32767, -32768, -14
  const auto info = rawinfofd(as_bytes(f106));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sites.count, 2);
  EXPECT_EQ(info->sites.sites[1], "C4-A2");

  std::vector<std::vector<double>> three{ramp(10), ramp(10), ramp(10)};
  // Three channels become four and the format changes from 106 to 110. The text is stored as a
  // control record and comes back as the only event.
  ASSERT_EQ(create_pseudo_file(dir / "three.raw", 256, three, "hello"), WriteStatus::done);
  const auto f110 = test::read_bytes(dir / "three.raw");
  EXPECT_EQ(number(f110, "VERSION"), 110);
  EXPECT_EQ(number(f110, "NUMBERCHANNELS"), 4);
  EXPECT_EQ(field(f110, "FORMATSTRING"), "CCCCIRI");
  EXPECT_EQ(read_recording_header(as_bytes(f110))->CONTROLOFFSET, 654u);
  EXPECT_EQ(read_extension_header(as_bytes(f110), 110)->CHANOFFSET, 334u);
  const auto ev = rawinfofd(as_bytes(f110));
  ASSERT_TRUE(ev);
  ASSERT_EQ(ev->events.size(), 1u);
  EXPECT_EQ(ev->events[0].text, "hello");
  EXPECT_EQ(ev->sites.sites[3], "P4-A2");
}

TEST(CreatePseudoFile, EveryChannelReadsBackByTheFactorItCarries) {
  test::TempDir dir;
  // One channel with factor 0.5: the copy the writer adds reads back as the channel itself.
  std::vector<std::vector<double>> one{{10, 20, -30}};
  // With a factor given, the numbers are stored as they are and multiplied only on reading: 10 *
  // 0.5 = 5.
  ASSERT_EQ(create_pseudo_file(dir / "one.raw", 256, one, {}, {"Cz"}, std::vector<double>{0.5}), WriteStatus::done);
  const auto f = test::read_bytes(dir / "one.raw");
  EXPECT_EQ(rawreadvalues(as_bytes(f), 0).values, (std::vector<double>{5.0, 10.0, -15.0}));
  EXPECT_EQ(rawreadvalues(as_bytes(f), 1).values, (std::vector<double>{5.0, 10.0, -15.0}));
  // Three channels, factors for two: the third and its copy carry the dummy factor and are
  // scaled by it, so they read back as the physical values given.
  std::vector<std::vector<double>> three{{1, 2}, {3, 4}, {69.04, -6.904}};
  ASSERT_EQ(create_pseudo_file(dir / "three.raw", 256, three, {}, {}, std::vector<double>{1.0, 1.0}),
            WriteStatus::done);
  const auto g = test::read_bytes(dir / "three.raw");
  for (int k : {2, 3}) {
    const auto values = rawreadvalues(as_bytes(g), k).values;
    ASSERT_EQ(values.size(), 2u);
    // Cutting to a whole number loses less than one step, and a step is worth one dummy factor,
    // hence the tolerance.
    EXPECT_NEAR(values[0], 69.04, DUMMYSCALEFACTOR);
    EXPECT_NEAR(values[1], -6.904, DUMMYSCALEFACTOR);
  }
}

TEST(CreatePseudoFile, ShorterChannelKeepsItsSlotAndScaleFactorsAreStored) {
  test::TempDir dir;
  std::vector<std::vector<double>> data{{1, 2, 3, 4}, {5, 6}};
  ASSERT_EQ(create_pseudo_file(dir / "a.raw", 256, data, {}, {"Cz"}, std::vector<double>{0.5, 2.0}), WriteStatus::done);
  const auto f = test::read_bytes(dir / "a.raw");
  EXPECT_EQ(rawreadvalues(as_bytes(f), 0).values, (std::vector<double>{0.5, 1.0, 1.5, 2.0}));
  // The second channel has two values against four in the first, and just those two come back,
  // with no padding read as samples: 5 * 2 = 10 and 6 * 2 = 12.
  EXPECT_EQ(rawreadvalues(as_bytes(f), 1).values, (std::vector<double>{10.0, 12.0}));
  const auto c0 = read_channel_header(as_bytes(f), 106, 0);
  const auto c1 = read_channel_header(as_bytes(f), 106, 1);
  EXPECT_EQ(c1->FIRSTBLOCK - c0->FIRSTBLOCK, 14u + 8u);
  // The writer does not create missing folders.
  EXPECT_EQ(create_pseudo_file(dir / "missing" / "x.raw", 256, data), WriteStatus::cannot_open);
}

TEST(MakeCb, RecordsAndSizes) {
  // An empty control block is just its 8-byte header: the total size, then a link of 0 for no next
  // block.
  EXPECT_EQ(detail::makecb("", {}), std::string("\x08\0\0\0\0\0\0\0", 8));
  const auto sites = default_pseudo_sites();
  const auto four = detail::makecb("", sites);
  // Each site record has 8 bytes before its text and at least 8 for the text, so four of them take
  // 8 + 4 * 16 = 72.
  EXPECT_EQ(four.size(), 72u);
  EXPECT_EQ(*common::read_u32(as_bytes(four), 0), 72u);
  EXPECT_EQ(*common::read_u16(as_bytes(four), 8), 16u);
  EXPECT_EQ(*common::read_u16(as_bytes(four), 10), 16384u);
  // The fourth record starts at 8 + 3 * 16, and its type follows the 2-byte size: 16384 + 3.
  EXPECT_EQ(*common::read_u16(as_bytes(four), 8 + 48 + 2), 16387u);
  const auto with_comment = detail::makecb("hello", sites);
  // The comment adds one 16-byte record, 72 + 16 = 88, and comes before the sites.
  EXPECT_EQ(*common::read_u32(as_bytes(with_comment), 0), 88u);
  EXPECT_EQ(*common::read_u16(as_bytes(with_comment), 10), 0xF000u);
  // Lengths round up to even, at least 8; an even text of 8 or more has no NUL.
  EXPECT_EQ(*common::read_u16(as_bytes(detail::makecb("123456789", {})), 8), 18u);
  const auto even = detail::makecb("12345678", {});
  EXPECT_EQ(even.size(), 8u + 16u);
  EXPECT_EQ(even.substr(16), "12345678");
  // A text too long for a record is cut so that its size stays a positive 16-bit value.
  const auto huge = detail::makecb(std::string(40000, 'x'), {});
  EXPECT_LT(*common::read_u16(as_bytes(huge), 8), 32768u);
}

// The result is a complete data block: size 14 + 5 * 2 = 24, ten zero bytes, then the samples from
// offset 14. Limiting has to come before the conversion to 16 bits, since converting a double that
// is out of range is undefined in C++.
TEST(Reformat, ScalesTruncatesAndClamps) {
  const std::vector<double> v{1.0, 5000.0, -5000.0, -1.0, 0.99};
  const auto scaled = detail::reformat(DUMMYSCALEFACTOR, v);
  EXPECT_EQ(*common::read_u32(as_bytes(scaled), 0), 24u);
  EXPECT_EQ(scaled.substr(4, 10), std::string(10, '\0'));
  EXPECT_EQ(*common::read_i16(as_bytes(scaled), 14), 14);
  EXPECT_EQ(*common::read_i16(as_bytes(scaled), 16), 32767);
  EXPECT_EQ(*common::read_i16(as_bytes(scaled), 18), -32768);
  EXPECT_EQ(*common::read_i16(as_bytes(scaled), 20), -14);
  // Without a factor the values are not divided, but cutting toward zero and limiting still apply:
  // -3.7 gives -3, not -4.
  const auto plain = detail::reformat(std::nullopt, std::vector<double>{-3.7, 40000.0});
  EXPECT_EQ(*common::read_i16(as_bytes(plain), 14), -3);
  EXPECT_EQ(*common::read_i16(as_bytes(plain), 16), 32767);
}

}  // namespace
}  // namespace pravex::rawfile
