/*
 * Checks the readers of a channel's samples against recordings built in memory, which a test may
 * then cut short or alter at a known byte. A channel header's FIRSTBLOCK field starts a chain of
 * blocks; a 14-byte block header holds the block's length at its start and the offset of the next
 * block at byte 10, and 16-bit samples follow it. rawread returns the chain as pieces,
 * rawreadsamples as joined samples, rawreadvalues as scaled doubles, and stream_samples lets a
 * caller fetch any stretch. The tests hold these paths to the same samples and the same failures.
 * Channel arguments count from 0, while the failure sentences count from 1.
 */
#include "rawfile/channel_data.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

using common::as_bytes;

// Joins the pieces into samples, low byte first. The casts to unsigned char keep a byte of 0x80 or
// more from being sign-extended over the other half: bytes EC FF give 0xFFEC, which is -20. The
// bound i + 1 drops an odd last byte of a piece, so a piece of 5 bytes yields two samples.
std::vector<std::int16_t> samples_of(const RawChannelData& data) {
  std::vector<std::int16_t> out;
  for (const auto& piece : data.pieces) {
    for (std::size_t i = 0; i + 1 < piece.size(); i += 2) {
      out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(piece[i]) |
                                              (static_cast<unsigned char>(piece[i + 1]) << 8)));
    }
  }
  return out;
}

// Channel 0 holds five samples at two per block, hence three blocks; channel 1 holds three samples
// in a single block. Lengths and scale factors differ, so a reader that mixes up the channels
// gives a wrong result. Both factors are powers of two, so the products can be compared exactly as
// doubles.
BuiltRecording two_channels(std::uint16_t format = 110) {
  RecordingBuilder b(format);
  auto c0 = b.add_channel();
  auto c1 = b.add_channel();
  b.channel(c0).SCALEFACTOR = 0.5;
  b.channel(c1).SCALEFACTOR = 0.25;
  const std::vector<std::int16_t> s0{10, -20, 30, 40, 50};
  const std::vector<std::int16_t> s1{1, 2, 3};
  b.channel_samples(c0, s0, 2);
  b.channel_samples(c1, s1, 3);
  return b.build();
}

// The place of the channel headers depends on the format, so the same two factors must be found
// again for each accepted code.
TEST(RawParams, GivesChannelCountAndScaleFactorsInEveryFormat) {
  for (std::uint16_t format : {104, 106, 108, 110}) {
    const auto file = two_channels(format);
    const auto params = rawparams(as_bytes(file.bytes));
    ASSERT_TRUE(params) << format;
    EXPECT_EQ(params->channel_count, 2);
    EXPECT_EQ(params->scale_factors, (std::vector<double>{0.5, 0.25}));
  }
}

// The parameters need the recording header and the headers of the counted channels. 269 bytes are
// one short of the recording header, and the last check changes the format code at byte 4.
TEST(RawParams, FailsOnShortHeaderBadVersionOrMissingChannelHeader) {
  auto file = two_channels();
  EXPECT_FALSE(rawparams(as_bytes(std::string_view(file.bytes).substr(0, 269))));
  // In format 110 the second channel header takes bytes 354 to 373, so a file of 373 bytes lacks
  // just its last byte.
  EXPECT_FALSE(rawparams(as_bytes(std::string_view(file.bytes).substr(0, 354 + 19))));  // channel 1 cut
  file.poke_u16(4, 105);
  EXPECT_FALSE(rawparams(as_bytes(file.bytes)));
}

// Five samples at two per block give pieces of 2, 2 and 1 samples, so a lost or swapped block
// would show in the joined list.
TEST(RawRead, ReturnsEveryBlockOfTheChainInOrder) {
  const auto file = two_channels();
  const auto data = rawread(as_bytes(file.bytes), 0);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.pieces.size(), 3u);
  EXPECT_EQ(samples_of(data), (std::vector<std::int16_t>{10, -20, 30, 40, 50}));
}

// With two channels the valid numbers are 0 and 1, and the checks step just outside on both sides.
TEST(RawRead, FailurePairs) {
  const auto file = two_channels();
  EXPECT_EQ(rawread(as_bytes(file.bytes), 2).status, ChannelReadStatus::bad_channel);
  EXPECT_EQ(rawread(as_bytes(file.bytes), -1).status, ChannelReadStatus::bad_channel);

  // The damage goes into a copy, because the next check cuts the sound file and must fail for its
  // length alone.
  auto bad_version = file;
  bad_version.poke_u16(4, 105);
  EXPECT_EQ(rawread(as_bytes(bad_version.bytes), 0).status, ChannelReadStatus::bad_version);

  EXPECT_EQ(rawread(as_bytes(std::string_view(file.bytes).substr(0, 200)), 0).status, ChannelReadStatus::read_failed);

  // Channels that are given no blocks keep FIRSTBLOCK 0. That has a status of its own, so a caller
  // can tell an empty channel from a damaged file.
  RecordingBuilder empty(110);
  empty.add_channel();
  empty.add_channel();
  const auto no_data = empty.build();
  EXPECT_EQ(rawread(as_bytes(no_data.bytes), 1).status, ChannelReadStatus::no_data);
  EXPECT_EQ(rawreadvalues(as_bytes(no_data.bytes), 1).status, ChannelReadStatus::no_data);
}

// Every failure carries its cause and the byte of the field at fault, the same from every
// reader of the channel, so that a window and a command say the same thing.
TEST(RawRead, FailuresNameTheFieldAtFault) {
  const BuiltRecording file = two_channels();
  const std::uint32_t ch0 = channel_header_offset(110, 0);
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
    int channel;
    ChannelReadStatus status;
    std::uint64_t at;
    std::string sentence;
  };
  // The link inside this block is damaged below. The first block still reads well, so the case
  // shows that the place reported is the link that led astray, at byte 10 of the second block, and
  // not the start of the chain or the target.
  const std::uint32_t second_block = file.data_blocks[0][1];
  // The expected place is the file's end for a cut header, and otherwise the field that ruled the
  // read out: 4 for the format code, 116 for the channel count, byte 16 of the channel header for
  // FIRSTBLOCK. Each damaging function works on its own copy, so the cases do not affect one
  // another.
  const Case cases[] = {
      {"header cut", [&] { return file.bytes.substr(0, 200); }, 0, ChannelReadStatus::read_failed, 200,
       "the file ends at byte 200, inside the 270-byte recording header"},
      {"format code",
       [&] {
         auto r = file;
         r.poke_u16(4, 105);
         return r.bytes;
       },
       0, ChannelReadStatus::bad_version, 4, "format code 105 is not accepted"},
      {"channel beyond the count", [&] { return file.bytes; }, 2, ChannelReadStatus::bad_channel, 116,
       "channel 3 is beyond the channel count 2"},
      {"no chain",
       [&] {
         auto r = file;
         r.poke_u32(ch0 + 16, 0);
         return r.bytes;
       },
       0, ChannelReadStatus::no_data, ch0 + 16, "channel 1 has no data block (FIRSTBLOCK is 0)"},
      {"chain leading out of the file",
       [&] {
         auto r = file;
         r.poke_u32(second_block + 10, 0x7FFFFFF0);
         return r.bytes;
       },
       0, ChannelReadStatus::read_failed, second_block + 10,
       "the data chain of channel 1 names a block at byte 2147483632, past the end of the file (" +
           std::to_string(file.bytes.size()) + " bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Kept in a local for the whole pass, since the three readers below work on a view of these
    // bytes.
    const std::string bytes = c.bytes();
    const RawChannelData raw = rawread(as_bytes(bytes), c.channel);
    const ChannelSamples samples = rawreadsamples(as_bytes(bytes), c.channel);
    const ChannelValues values = rawreadvalues(as_bytes(bytes), c.channel);
    EXPECT_EQ(raw.status, c.status);
    EXPECT_EQ(raw.outcome.place, common::Place::byte);
    EXPECT_EQ(raw.outcome.at, c.at);
    EXPECT_EQ(raw.outcome.sentence, c.sentence);
    EXPECT_EQ(samples.outcome.sentence, c.sentence);
    EXPECT_EQ(values.outcome.sentence, c.sentence);
    EXPECT_FALSE(raw.outcome.ok());
  }
  // The undamaged file succeeds, so the failures above come from the damage and not from the
  // fixture.
  EXPECT_TRUE(rawread(as_bytes(file.bytes), 0).outcome.ok());
}

// The path forms name the file as well.
TEST(RawRead, ThePathFormsNameTheFile) {
  test::TempDir dir;
  const auto path = dir / "two.RAW";
  ASSERT_TRUE(two_channels().write(path));
  // Index 5 is reported as channel 6, and the path stands before the sentence, joined by a colon
  // and a blank.
  EXPECT_EQ(rawreadvalues(path, 5).outcome.message(), path.string() + ": channel 6 is beyond the channel count 2");
  EXPECT_EQ(rawread(dir / "none.RAW", 0).status, ChannelReadStatus::read_failed);
  EXPECT_FALSE(rawread(dir / "none.RAW", 0).outcome.ok());
}

TEST(RawRead, UnreadableFillerFailsEvenWithoutRescale) {
  // A format-106 file that ends with its 24-byte extension: the 60 bytes readers take for
  // the extension are not there.
  RecordingBuilder b(106);
  // The extension of format 106 starts at byte 570: with 24 bytes it ends at 594, while the
  // readers want bytes up to 630. The channel has no blocks either, so read_failed rather than
  // no_data shows that the missing extension is found before the chain counts.
  b.add_channel();
  const auto file = b.build();
  const auto cut = std::string_view(file.bytes).substr(0, 594);
  EXPECT_EQ(rawread(as_bytes(cut), 0).status, ChannelReadStatus::read_failed);
}

// Both the FILLER text and DEVICETYPE 1 are needed for the rescale, which shifts each sample right
// by three bits. The shift rounds down and not towards zero: 800 becomes 100, 7 becomes 0, and -1
// and -8 both become -1. Channel 1 has the same samples but type 2 and must come back unchanged.
TEST(RawRead, RescaleRuleForDeviceTypeOneOnly) {
  RecordingBuilder b(110);
  b.extension().FILLER = "PB=422p more text";
  auto c0 = b.add_channel();
  auto c1 = b.add_channel();
  b.channel(c0).DEVICETYPE = 1;
  b.channel(c1).DEVICETYPE = 2;
  const std::vector<std::int16_t> s{800, -1, -8, 7, -32768, 32767};
  b.channel_samples(c0, s);
  b.channel_samples(c1, s);
  const auto file = b.build();
  EXPECT_EQ(samples_of(rawread(as_bytes(file.bytes), 0)), (std::vector<std::int16_t>{100, -1, -1, 0, -4096, 4095}));
  EXPECT_EQ(samples_of(rawread(as_bytes(file.bytes), 1)), s);
  // The doubles must match the shifted samples, so the rescale reaches rawreadvalues too and is
  // not applied twice.
  const auto values = rawreadvalues(as_bytes(file.bytes), 0);
  ASSERT_TRUE(values.ok());
  EXPECT_EQ(values.values, (std::vector<double>{100, -1, -1, 0, -4096, 4095}));
}

// The text is the one of the test above up to its first blank. Without that blank the sample stays
// 800 instead of becoming 100, although the device type fits.
TEST(RawRead, FillerWithoutTheBlankDoesNotRescale) {
  RecordingBuilder b(110);
  b.extension().FILLER = "PB=422p";
  auto c0 = b.add_channel();
  b.channel(c0).DEVICETYPE = 1;
  const std::vector<std::int16_t> s{800};
  b.channel_samples(c0, s);
  const auto file = b.build();
  EXPECT_EQ(samples_of(rawread(as_bytes(file.bytes), 0)), s);
}

// With the factor 0.5 of channel 0, the samples 10 and -20 become 5.0 and -10.0. A bad channel
// gives the status rawread gives.
TEST(RawReadValues, MultipliesByTheScaleFactor) {
  const auto file = two_channels();
  const auto values = rawreadvalues(as_bytes(file.bytes), 0);
  ASSERT_TRUE(values.ok());
  EXPECT_EQ(values.values, (std::vector<double>{5.0, -10.0, 15.0, 20.0, 25.0}));
  EXPECT_EQ(rawreadvalues(as_bytes(file.bytes), 5).status, ChannelReadStatus::bad_channel);
}

// rawreadvalues hands on rawread's failure pair unchanged: a channel without blocks in a
// file whose header counts more channels than it holds headers for is 4, not 3.
TEST(RawReadValues, FailurePairIsTheOneOfRawRead) {
  RecordingBuilder b(110);
  auto c = b.add_channel();
  b.raw_data_block(c, 0);
  auto bytes = b.build().bytes;
  // The count is stored low byte first, so 0x60 and 0xEA read as 60000. At 20 bytes each, that
  // many headers would take 1,200,000 bytes.
  bytes[116] = '\x60';  // NUMBERCHANNELS 0xEA60: headers of most channels lie beyond the end
  bytes[117] = '\xea';
  EXPECT_EQ(rawread(as_bytes(bytes), 0).status, ChannelReadStatus::no_data);
  EXPECT_EQ(rawreadvalues(as_bytes(bytes), 0).status, ChannelReadStatus::no_data);

  // Every cut of a two-channel recording gives both readers the same status.
  const auto whole = two_channels().bytes;
  // Runs from the empty file up to and including the whole one, so the cuts fall inside each
  // header, link and sample in turn.
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    const std::string cut = whole.substr(0, size);
    for (int channel : {0, 1}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, channel " + std::to_string(channel));
      EXPECT_EQ(rawreadvalues(as_bytes(cut), channel).status, rawread(as_bytes(cut), channel).status);
    }
  }
}

// Length 14 is a block header with no samples after it. It still counts as a piece, and its link
// is followed, so the 3 behind it is not lost.
TEST(RawRead, BlockOfLength14IsEmptyAndTheChainGoesOn) {
  RecordingBuilder b(110);
  auto c = b.add_channel();
  const std::vector<std::int16_t> a{1, 2};
  const std::vector<std::int16_t> z{3};
  b.data_block(c, a).data_block(c, {}).data_block(c, z);
  const auto file = b.build();
  const auto data = rawread(as_bytes(file.bytes), 0);
  ASSERT_TRUE(data.ok());
  ASSERT_EQ(data.pieces.size(), 3u);
  EXPECT_TRUE(data.pieces[1].empty());
  EXPECT_EQ(samples_of(data), (std::vector<std::int16_t>{1, 2, 3}));
}

// A length below 14 does not even cover the block header. As the first block of the chain it
// leaves nothing to read, so the channel has no data, unlike a block of length 14.
TEST(RawRead, ShortFirstBlockMeansNoData) {
  RecordingBuilder b(110);
  auto c = b.add_channel();
  b.raw_data_block(c, 0);
  const auto file = b.build();
  EXPECT_EQ(rawread(as_bytes(file.bytes), 0).status, ChannelReadStatus::no_data);
}

// A loop in the chain is an end and not a failure: the blocks met so far are returned once each.
// Without the check for a revisit the walk would never finish.
TEST(RawRead, ChainThatPointsBackEndsAtTheRevisit) {
  RecordingBuilder b(110);
  auto c = b.add_channel();
  const std::vector<std::int16_t> s{1, 2, 3, 4, 5, 6};
  b.channel_samples(c, s, 2);
  auto file = b.build();
  const auto& blocks = file.data_blocks[0];
  file.poke_u32(blocks[2] + 10, blocks[1]);  // last block points back to the second
  const auto data = rawread(as_bytes(file.bytes), 0);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(samples_of(data), s);
  const auto values = rawreadvalues(as_bytes(file.bytes), 0);
  EXPECT_EQ(values.values.size(), 6u);

  // The link of the first block now leads to itself, so the walk stops after that block and keeps
  // its two samples.
  file.poke_u32(blocks[0] + 10, blocks[0]);  // a block that names itself
  EXPECT_EQ(samples_of(rawread(as_bytes(file.bytes), 0)), (std::vector<std::int16_t>{1, 2}));
}

// The link names a place four bytes before the end, too few for a 14-byte block header. The first
// block was sound, yet the whole read fails; its samples are not passed off as the full channel.
TEST(RawRead, BlockHeaderBeyondTheEndIsAReadFailure) {
  auto file = two_channels();
  file.poke_u32(file.data_blocks[0][0] + 10, static_cast<std::uint32_t>(file.bytes.size() - 4));
  EXPECT_EQ(rawread(as_bytes(file.bytes), 0).status, ChannelReadStatus::read_failed);
  EXPECT_EQ(rawreadvalues(as_bytes(file.bytes), 0).status, ChannelReadStatus::read_failed);
}

TEST(RawRead, SamplesCutByTheEndOfTheFileGiveWhatIsThere) {
  RecordingBuilder b(110);
  // With the control part placed ahead, the cut below takes away nothing but samples.
  b.order(RecordingBuilder::Order::control_first);
  auto c = b.add_channel();
  const std::vector<std::int16_t> s{1, 2, 3, 4};
  b.data_block(c, s);
  const auto file = b.build();
  // Keeps the block's 14-byte header and 5 of its 8 sample bytes. A block that starts inside the
  // file but runs past its end is read as far as it goes, without a failure.
  const auto cut = std::string_view(file.bytes).substr(0, file.data_blocks[0][0] + 14 + 5);  // 2.5 samples
  const auto data = rawread(as_bytes(cut), 0);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(samples_of(data), (std::vector<std::int16_t>{1, 2}));
}

TEST(Fixup, ShiftsEverySampleRightByThree) {
  // The length is given because the literal holds NUL bytes, at which a plain C string would end.
  // The ninth byte has no partner and must come through as it is; the pair 20 03 is 0x0320, or
  // 800, and becomes 64 00, or 100.
  const std::string in{
      "\x20\x03"  // 800
      "\xff\xff"  // -1
      "\x00\x80"  // -32768
      "\x07\x00"  // 7
      "\x41",
      9};
  const auto out = detail::fixup(in);
  EXPECT_EQ(out, std::string("\x64\x00\xff\xff\x00\xf0\x00\x00\x41", 9));
}

// The chains differ in length, so the side-by-side walk must go on with the longer ones after the
// shorter have ended.
TEST(ChainSamples, SideBySideCountMatchesTheCarefulWalk) {
  RecordingBuilder b(110);
  std::vector<std::int16_t> s(1000, 1);
  // Gives 300, 500 and 700 samples in blocks of 64, which makes 5, 8 and 11 blocks, the last of
  // each only partly filled.
  for (int k = 0; k < 3; ++k) b.channel_samples(b.add_channel(), std::span(s).first(300 + 200 * k), 64);
  auto file = b.build();
  // Channel 2 loops back to its first block from its last.
  file.poke_u32(file.data_blocks[2].back() + 10, file.data_blocks[2][0]);
  // The fourth entry stands for a channel without a chain. The counts array is not initialised, so
  // the function itself must write the 0 expected there.
  const std::uint32_t firsts[] = {file.data_blocks[0][0], file.data_blocks[1][0], file.data_blocks[2][0], 0};
  std::uint64_t counts[4];
  detail::count_chain_samples(as_bytes(file.bytes), firsts, counts, 4);
  EXPECT_EQ(counts[0], 300u);
  EXPECT_EQ(counts[1], 500u);
  EXPECT_EQ(counts[2], 700u);
  EXPECT_EQ(counts[3], 0u);
}

// The directory and the file name both differ in case from what was written. A name that matches
// nothing in any case is a read failure.
TEST(ChannelData, PathFormsResolveTheFileWithoutRegardToCase) {
  test::TempDir dir;
  const auto file = two_channels();
  test::write_bytes(dir / "SMR" / "A.RAW", file.bytes);
  const auto path = dir.path() / "smr" / "a.raw";
  EXPECT_TRUE(rawparams(path));
  EXPECT_TRUE(rawread(path, 1).ok());
  EXPECT_EQ(rawreadvalues(path, 1).values, (std::vector<double>{0.25, 0.5, 0.75}));
  EXPECT_EQ(rawread(dir.path() / "none.raw", 0).status, ChannelReadStatus::read_failed);
}

// Every way a chain can end or be shaped, each read by the stream in pieces of every size
// from 1 on, with and without a restart: the samples of rawreadsamples and its status.
TEST(ChannelSampleStream, PiecesOfAnySizeGiveRawReadSamples) {
  struct Case {
    const char* name;
    std::function<BuiltRecording()> make;
  };
  const std::vector<std::int16_t> s{800, -1, -8, 7, -32768, 32767, 5, 6, 9};
  const std::vector<Case> cases = {
      {"blocks of 2", [&] { return two_channels(); }},
      {"empty block inside",
       [] {
         RecordingBuilder b(110);
         const auto c = b.add_channel();
         b.data_block(c, std::vector<std::int16_t>{1, 2}).data_block(c, {}).data_block(c, std::vector<std::int16_t>{3});
         return b.build();
       }},
      {"rescale rule",
       [&] {
         RecordingBuilder b(110);
         b.extension().FILLER = "PB=422p more text";
         const auto c = b.add_channel();
         b.channel(c).DEVICETYPE = 1;
         // Nine samples at four per block make blocks of 4, 4 and 1, so many portions straddle a
         // block border, and the shift must still be applied once to each sample.
         b.channel_samples(c, s, 4);
         return b.build();
       }},
      {"chain pointing back",
       [&] {
         RecordingBuilder b(110);
         const auto c = b.add_channel();
         b.channel_samples(c, s, 2);
         auto file = b.build();
         // The fourth block now leads back to the second, so the fifth is out of reach and the
         // channel has eight samples instead of nine.
         file.poke_u32(file.data_blocks[0][3] + 10, file.data_blocks[0][1]);
         return file;
       }},
      {"no data",
       [] {
         RecordingBuilder b(110);
         const auto c = b.add_channel();
         b.raw_data_block(c, 0);
         return b.build();
       }},
      {"block beyond the end",
       [] {
         auto file = two_channels();
         file.poke_u32(file.data_blocks[0][0] + 10, static_cast<std::uint32_t>(file.bytes.size() - 4));
         return file;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BuiltRecording file = c.make();
    const ChannelSamples whole = rawreadsamples(as_bytes(file.bytes), 0);
    ChannelSampleStream stream = stream_samples(as_bytes(file.bytes), 0);
    EXPECT_EQ(stream.status, whole.status);
    // The failing cases end here: their status has been compared, and there are no samples to
    // fetch.
    if (!stream.ok()) continue;
    EXPECT_EQ(stream.scale, whole.scale);
    ASSERT_EQ(stream.size, whole.samples.size());
    for (std::size_t piece = 1; piece <= whole.samples.size(); ++piece) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      // Made anew for each portion size, so samples left from the last pass cannot hide a portion
      // that was not filled.
      std::vector<std::int16_t> got(whole.samples.size());
      for (std::size_t at = 0; at < got.size(); at += piece)
        stream.read(at, std::min(piece, got.size() - at), got.data() + at);
      EXPECT_EQ(got, whole.samples);
      // A read that starts before the last one ended, and one that skips ahead.
      std::int16_t one = 0;
      stream.read(0, 1, &one);
      EXPECT_EQ(one, whole.samples[0]);
      stream.read(got.size() - 1, 1, &one);
      EXPECT_EQ(one, whole.samples.back());
    }
  }
}

}  // namespace
}  // namespace pravex::rawfile
