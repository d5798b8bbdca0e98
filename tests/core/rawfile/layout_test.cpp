/*
 * Pins down the byte layout of a recording: where its headers lie in each format, how they are
 * encoded and decoded, and when a decoder must refuse. Expected offsets and sizes are mostly
 * written as plain numbers, so that a change to the layout code shows up here. The recording
 * builder supplies whole files, while the put and decode functions are also run against each other
 * on single headers. The last tests cover the split of an action code into bit fields and the
 * tables that name actions and header fields.
 */
#include "rawfile/layout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/bytes.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/header_fields.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::rawfile {
namespace {

using namespace std::string_literals;

// A maxlen of 0 means no limit is given. The text ends at the first NUL within the searched
// window, or at maxlen if the window holds none.
TEST(Cstring, FollowsTheNulAndLengthRules) {
  struct Case {
    std::string text;
    std::size_t maxlen;
    std::string expected;
  };
  // Texts with a NUL inside carry the s suffix, as a plain literal would end at that NUL. In the
  // last two cases the NUL sits at index 999, just outside the search, and at index 998, the last
  // place searched.
  const Case cases[] = {
      {"C3-A1\0\0\0"s, 0, "C3-A1"},
      {"ABCDEFGH", 0, "ABCDEFGH"},
      {"\0ABC"s, 0, ""},
      {"ABCDEFGHIJ", 4, "ABCD"},
      {"AB\0CD"s, 4, "AB"},
      {"ABCD\0EF"s, 4, "ABCD"},  // the NUL lies outside the window: cut to maxlen
      {"", 0, ""},
      // Without maxlen only the first 999 characters are searched; a later NUL is kept.
      {std::string(999, 'x') + "\0y"s, 0, std::string(999, 'x') + "\0y"s},
      {std::string(998, 'x') + "\0y"s, 0, std::string(998, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(cstring(c.text, c.maxlen), c.expected) << c.text.size();
}

// In format 110 the 64-byte extension follows the 270-byte recording header, so channel headers
// start at 334 and go on in steps of 20. In format 106 they start at 270 and the extension lies at
// 570, which leaves 300 bytes, or fifteen headers, between. Format 104 has no extension to read.
TEST(Layout, PartsLieWhereTheFormatPutsThem) {
  EXPECT_EQ(channel_header_offset(110, 0), 334u);
  EXPECT_EQ(channel_header_offset(110, 1), 354u);
  EXPECT_EQ(channel_header_offset(106, 1), 290u);
  EXPECT_EQ(extension_offset(110), 270u);
  EXPECT_EQ(extension_offset(106), 570u);
  EXPECT_EQ(extension_read_size(108), 60u);
  EXPECT_EQ(extension_read_size(104), 0u);

  for (std::uint16_t format : {std::uint16_t{106}, std::uint16_t{110}}) {
    RecordingBuilder b(format);
    b.extension().LCODE = 2;
    b.extension().BSEX = 77;
    for (int k = 0; k < 2; ++k) {
      auto h = RecordingBuilder::default_channel();
      // The device types 7 and 8 sit in the first byte of a channel header and tell the two
      // headers apart in the built file.
      h.DEVICETYPE = static_cast<std::uint8_t>(7 + k);
      b.add_channel(h);
      const std::int16_t samples[] = {1, 2};
      b.data_block(static_cast<std::size_t>(k), samples);
    }
    const auto file = b.build();
    // Plain numbers are used instead of the offset functions, so an error shared by those
    // functions and the builder cannot pass.
    const std::size_t ext = format == 110 ? 270 : 570;
    const std::size_t ch0 = format == 110 ? 334 : 270;
    EXPECT_EQ(static_cast<std::uint8_t>(file.bytes[ext]), 2) << format;
    EXPECT_EQ(static_cast<std::uint8_t>(file.bytes[ext + 2]), 77) << format;
    EXPECT_EQ(static_cast<std::uint8_t>(file.bytes[ch0]), 7) << format;
    EXPECT_EQ(static_cast<std::uint8_t>(file.bytes[ch0 + 20]), 8) << format;
    EXPECT_EQ(*common::read_u32(common::as_bytes(file.bytes), ch0 + 16), file.data_blocks[0][0]);
  }
}

// Text fields are compared through cstring with the field's width, since a shorter text ends at a
// NUL and one that fills its field has none to end it.
TEST(Layout, HeadersRoundTripThroughTheirEncoders) {
  RawHeader h;
  h.FILETYPE = "RAWD";
  h.VERSION = 108;
  h.DATECODE = 738000;
  h.TIMECODE = 86399;
  h.CLIENTCODE = "AB123";
  h.CLIENTNAME = std::string(64, 'n');  // fills its width: no NUL
  h.MACHINEID = 0xdeadbeef;
  h.CLOCKRATE = 256;
  h.NUMBERCHANNELS = 4;
  h.FORMATSTRING = "CCIRI";
  h.SEQUENCECODE[0] = 42;
  h.SEQUENCECODE[31] = 7;
  h.CONTROLOFFSET = 1000;
  h.BLOCKSIZE = 526;
  std::string bytes;
  put_raw_header(bytes, h);
  ASSERT_EQ(bytes.size(), RAW_HEADER_SIZE);
  const auto back = decode_raw_header(common::as_bytes(bytes));
  ASSERT_TRUE(back);
  EXPECT_EQ(cstring(back->CLIENTCODE, CLIENTCODE_WIDTH), "AB123");
  EXPECT_EQ(cstring(back->CLIENTNAME, CLIENTNAME_WIDTH), h.CLIENTNAME);
  EXPECT_EQ(back->MACHINEID, h.MACHINEID);
  EXPECT_EQ(back->SEQUENCECODE, h.SEQUENCECODE);
  EXPECT_EQ(back->CONTROLOFFSET, 1000u);
  EXPECT_EQ(back->BLOCKSIZE, 526u);
  // Reads the field at its own offset. The round trip alone would also pass if encoder and decoder
  // agreed on a wrong place.
  EXPECT_EQ(*common::read_u32(common::as_bytes(bytes), raw_offsets::CONTROLOFFSET), 1000u);

  ChannelHeader c{1, 2, 3, 4, 9999, 0.25, 4096};
  bytes.clear();
  put_channel_header(bytes, c);
  const auto cb = decode_channel_header(common::as_bytes(bytes), 0);
  ASSERT_TRUE(cb);
  EXPECT_EQ(cb->NOLENGTH, 4);
  EXPECT_EQ(cb->SCALEFACTOR, 0.25);
  EXPECT_EQ(cb->FIRSTBLOCK, 4096u);

  ExtensionHeader e;
  e.LCODE = 5;
  e.FILLER = "PB=422p x";
  e.JDOB = 700000;
  e.XGUID = "guid";
  e.CHANOFFSET = 334;
  bytes.clear();
  put_extension_header(bytes, e, 64);
  ASSERT_EQ(bytes.size(), 64u);
  const auto eb = decode_extension_header(common::as_bytes(bytes), 0, 64);
  ASSERT_TRUE(eb);
  EXPECT_EQ(cstring(eb->FILLER, FILLER_WIDTH), "PB=422p x");
  EXPECT_EQ(eb->JDOB, 700000u);
  EXPECT_EQ(cstring(eb->XGUID, XGUID_WIDTH), "guid");
  EXPECT_EQ(eb->CHANOFFSET, 334u);
  // A 24-byte extension (format 106) carries no XGUID.
  const auto short_ext = decode_extension_header(common::as_bytes(bytes), 0, 24);
  ASSERT_TRUE(short_ext);
  // JDOB lies within the first 24 bytes and survives the short decode, whereas XGUID lies beyond
  // them and must come back empty instead of being read from what follows.
  EXPECT_EQ(short_ext->JDOB, 700000u);
  EXPECT_TRUE(short_ext->XGUID.empty());
}

// Each pair tries the last offset that fits and the next one: a 14-byte block header at 26 ends at
// 40, and an 8-byte control block header at 32 does too.
TEST(Layout, DecodersRefuseRecordsThatRunPastTheEnd) {
  const std::string bytes(40, '\x01');
  EXPECT_TRUE(decode_data_block_header(common::as_bytes(bytes), 26));
  EXPECT_FALSE(decode_data_block_header(common::as_bytes(bytes), 27));
  EXPECT_TRUE(decode_control_block_header(common::as_bytes(bytes), 32));
  EXPECT_FALSE(decode_control_block_header(common::as_bytes(bytes), 33));
  // Adding 8 to this offset wraps round to 5, which would look as if it lay inside the 40 bytes.
  // The bounds check must hold without relying on that sum.
  EXPECT_FALSE(decode_control_block_header(common::as_bytes(bytes), SIZE_MAX - 2));
  EXPECT_FALSE(decode_channel_header(common::as_bytes(bytes), 21));
  EXPECT_FALSE(decode_raw_header(common::as_bytes(bytes)));
  EXPECT_FALSE(decode_extension_header(common::as_bytes(bytes), 0, 64));
}

TEST(Layout, ARecordingNeedsAFullHeaderAndAKnownFormat) {
  for (std::uint16_t format : {104, 106, 108, 110}) {
    auto file = RecordingBuilder(format).build();
    EXPECT_TRUE(read_recording_header(common::as_bytes(file.bytes))) << format;
    file.bytes.resize(269);
    EXPECT_FALSE(read_recording_header(common::as_bytes(file.bytes))) << format;
  }
  // Most of these codes are neighbours of accepted ones. The files are built in the usual way, so
  // the code is what gets them refused.
  for (std::uint16_t format : {0, 100, 105, 107, 109, 111, 0xffff}) {
    auto file = RecordingBuilder(format).build();
    EXPECT_FALSE(read_recording_header(common::as_bytes(file.bytes))) << format;
  }
  // Readers go by VERSION alone: the magic does not matter to them.
  RecordingBuilder b(104);
  b.header().FILETYPE = "XXXX";
  EXPECT_TRUE(read_recording_header(common::as_bytes(b.build().bytes)));
}

// The readers ask for 60 bytes at offset 570, so 630 is the least size that works and 629 fails,
// even though a 24-byte extension would still fit.
TEST(Layout, ShortFilesHaveNoExtensionForTheReaders) {
  auto file = RecordingBuilder(106).build();
  // Makes sure that the resize below shortens the file and does not lengthen it.
  ASSERT_GE(file.bytes.size(), 630u);
  EXPECT_TRUE(read_extension_header(common::as_bytes(file.bytes), 106));
  file.bytes.resize(629);
  EXPECT_FALSE(read_extension_header(common::as_bytes(file.bytes), 106));
  EXPECT_FALSE(read_extension_header(common::as_bytes(file.bytes), 104));
}

// The top four bits are the group, the next eight the action and the low four the stream: 0x9ab5
// splits into 9, 0xab and 5. Group 4 marks a site and group 15 an event. Among events, actions 0
// and 19 carry text, while 16 does not.
TEST(ActionCode, BitFieldsNameSitesAndEvents) {
  EXPECT_TRUE(is_site_code(0x4003));
  EXPECT_EQ(stream_of(0x4003), 3u);
  EXPECT_TRUE(is_site_code(0x4FF0));
  EXPECT_TRUE(is_event_code(0xF130));
  EXPECT_EQ(action_of(0xF130), 19u);
  EXPECT_TRUE(is_text_event_kind(action_of(0xF130)));
  EXPECT_EQ(action_of(0xF000), 0u);
  EXPECT_TRUE(is_text_event_kind(action_of(0xF000)));
  EXPECT_EQ(action_of(0xF100), 16u);
  EXPECT_FALSE(is_text_event_kind(action_of(0xF100)));
  EXPECT_EQ(group_of(0x9ab5), 9u);
  EXPECT_EQ(action_of(0x9ab5), 0xabu);
  EXPECT_EQ(stream_of(0x9ab5), 5u);
}

// Actions past the named ones get a y and their number, up to 255, the largest an eight-bit field
// can hold. The names and the conditions of header fields share one index, so a field added to one
// table must go to the same place in the other.
TEST(NameTables, NameGroupsActionsAndHeaderFields) {
  EXPECT_EQ(cbGrp[15], "Event");
  EXPECT_EQ(cbAct[19], "Userm");
  EXPECT_EQ(cb_action_name(20), "Quit");
  EXPECT_EQ(cb_action_name(21), "y21");
  EXPECT_EQ(cb_action_name(255), "y255");
  EXPECT_EQ(HEADERFIELDNAMES[0], "FILETYPE");
  EXPECT_EQ(HEADERFIELDNAMES[17], "SEQUENCECODE");
  EXPECT_EQ(HEADERFIELDCOND[15].part, HeaderPart::extension);
  EXPECT_EQ(HEADERFIELDCOND[15].width, 32u);
  EXPECT_EQ(HEADERFIELDCOND[16].part, HeaderPart::channel0);
  EXPECT_EQ(HEADERFIELDCOND[17].kind, HeaderValueKind::sequence_word);
}

}  // namespace
}  // namespace pravex::rawfile
