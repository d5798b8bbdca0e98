// A recording opened once: its chains walked side by side must tell each channel what a
// walk of that chain alone tells it, however the chains are shaped or damaged.
#include "rawfile/opened_recording.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rawfile/channel_data.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_warnings.hpp"

namespace pravex::rawfile {
namespace {

using common::as_bytes;

// Four channels of different lengths whose blocks interleave in the file, and one
// channel without a chain.
BuiltRecording four_chains() {
  RecordingBuilder b(110);
  for (int k = 0; k < 4; ++k)
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(40 + 30 * k, static_cast<std::int16_t>(k)), 16);
  b.add_channel();  // FIRSTBLOCK 0
  return b.build();
}

// What walking one chain alone finds.
ChainSurvey alone(common::ByteView file, std::uint32_t first) {
  ChainSurvey c;
  c.first = first;
  if (first == 0) return c;
  c.end = detail::walk_data_chain(file, first, [&](std::uint32_t offset, std::uint32_t length) {
    const std::size_t start = std::size_t{offset} + 14;
    const std::size_t there = start <= file.size() ? file.size() - start : 0;
    c.samples += std::min<std::size_t>(length - 14, there) / 2;
    ++c.blocks;
    if (c.long_block == 0 && std::uint64_t{offset} + length > file.size()) {
      c.long_block = offset;
      c.long_length = length;
    }
    c.last = offset;
  });
  return c;
}

TEST(SurveyDataChains, EachChainAsWalkedAlone) {
  const struct {
    const char* name;
    std::function<void(BuiltRecording&)> shape;
  } cases[] = {
      {"sound", [](BuiltRecording&) {}},
      {"last block points back to the first",
       [](BuiltRecording& r) { r.poke_u32(r.data_blocks[1].back() + 10, r.data_blocks[1][0]); }},
      {"a block names itself", [](BuiltRecording& r) { r.poke_u32(r.data_blocks[2][1] + 10, r.data_blocks[2][1]); }},
      {"backward step without a loop",
       [](BuiltRecording& r) {
         // Channel 3 goes on, after its last block, into the last block of channel 0.
         r.poke_u32(r.data_blocks[3].back() + 10, r.data_blocks[0].back());
       }},
      {"next block past the end",
       [](BuiltRecording& r) { r.poke_u32(r.data_blocks[0][1] + 10, static_cast<std::uint32_t>(r.bytes.size() - 4)); }},
      {"short block in the middle", [](BuiltRecording& r) { r.poke_u32(r.data_blocks[2][2], 10); }},
      {"BLOCKLENGTH past the end", [](BuiltRecording& r) { r.poke_u32(r.data_blocks[1][1], 0xFFFFFFF0); }},
      {"first block past the end",
       [](BuiltRecording& r) {
         const std::size_t first = channel_header_offset(110, 2) + channel_offsets::FIRSTBLOCK;
         r.poke_u32(first, static_cast<std::uint32_t>(r.bytes.size() + 100));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltRecording r = four_chains();
    c.shape(r);
    const auto file = as_bytes(r.bytes);
    OpenedRecording rec = opened_recording(file);
    ASSERT_TRUE(survey_data_chains(rec));
    ASSERT_EQ(rec.chains.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
      SCOPED_TRACE("channel " + std::to_string(k + 1));
      const ChainSurvey want = alone(file, rec.channels[k].FIRSTBLOCK);
      const ChainSurvey& got = rec.chains[k];
      EXPECT_EQ(got.first, want.first);
      EXPECT_EQ(got.samples, want.samples);
      EXPECT_EQ(got.blocks, want.blocks);
      EXPECT_EQ(got.end, want.end);
      EXPECT_EQ(got.last, want.last);
      EXPECT_EQ(got.long_block, want.long_block);
      EXPECT_EQ(got.long_length, want.long_length);
      // A stream made from the survey is the one a walk of its own makes.
      const ChannelSampleStream surveyed = stream_samples(rec, static_cast<int>(k));
      const ChannelSampleStream walked = stream_samples(file, static_cast<int>(k));
      EXPECT_EQ(surveyed.status, walked.status);
      EXPECT_EQ(surveyed.size, walked.size);
    }
    // The warnings read from the survey are those of the chains walked one by one.
    OpenedRecording fresh = opened_recording(file);
    const auto warnings = recording_warnings(rec);
    std::vector<std::string> texts, fresh_texts;
    for (const auto& w : warnings) texts.push_back(w.message());
    for (const auto& w : recording_warnings(fresh)) fresh_texts.push_back(w.message());
    EXPECT_EQ(texts, fresh_texts);
  }
}

// Channels whose chains are one and the same would make a side-by-side walk of every
// chain many times longer than the file: past the bound it stops, leaves no survey, and
// the readers walk alone as they would without one.
TEST(SurveyDataChains, SharedChainsPastTheBoundLeaveNoSurvey) {
  RecordingBuilder b(110);
  const std::vector<std::int16_t> one(200, 5);
  b.channel_samples(b.add_channel(), one, 1);
  for (int k = 1; k < 60; ++k) b.add_channel();
  BuiltRecording r = b.build();
  for (std::size_t k = 1; k < 60; ++k)
    r.poke_u32(channel_header_offset(110, k) + channel_offsets::FIRSTBLOCK, r.data_blocks[0][0]);
  const auto file = as_bytes(r.bytes);
  OpenedRecording rec = opened_recording(file);
  EXPECT_FALSE(survey_data_chains(rec, nullptr, file.size()));
  EXPECT_TRUE(rec.chains.empty());
  const ChannelSampleStream s = stream_samples(rec, 59);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.size, 200u);
  EXPECT_TRUE(survey_data_chains(rec));  // without a bound it walks them all
  EXPECT_EQ(rec.chains[59].samples, 200u);
}

TEST(OpenedRecording, HeaderAndChannelsDecodedOnceOrWhyNot) {
  const BuiltRecording r = four_chains();
  const OpenedRecording rec = opened_recording(as_bytes(r.bytes));
  ASSERT_TRUE(rec.header);
  EXPECT_EQ(rec.version, 110);
  EXPECT_TRUE(rec.header_outcome);
  EXPECT_EQ(rec.channels.size(), 5u);
  EXPECT_TRUE(rec.filler);

  const std::string cut = r.bytes.substr(0, 100);
  const OpenedRecording short_file = opened_recording(as_bytes(cut));
  EXPECT_FALSE(short_file.header);
  EXPECT_FALSE(short_file.header_outcome);
  EXPECT_TRUE(short_file.channels.empty());
}

}  // namespace
}  // namespace pravex::rawfile
