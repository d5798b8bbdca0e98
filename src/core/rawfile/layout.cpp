/*
 * Turns the fixed records of a raw recording into structs and back into bytes. Each decoder checks
 * the record's whole extent once, then reads its fields through a Cursor relative to the record's
 * start. The format code decides where the extension and the channel headers lie, and the read
 * functions join that choice to the decoders. The encoders append field after field to the
 * caller's string, so the order of their calls is the layout and has to agree with the offsets the
 * decoders use.
 */
#include "rawfile/layout.hpp"

#include <algorithm>

namespace pravex::rawfile {

using common::read_chars;
using common::read_f64;
using common::read_u16;
using common::read_u32;
using common::read_u8;

namespace {

// Reads without re-checking: callers check the whole record's extent first.
struct Cursor {
  ByteView bytes;
  std::size_t at;
  // Each accessor dereferences the optional its read gives, so a decoder has to pass common::fits
  // for the full record before it makes a Cursor.
  std::uint8_t u8(std::size_t off) const { return *read_u8(bytes, at + off); }
  std::uint16_t u16(std::size_t off) const { return *read_u16(bytes, at + off); }
  std::uint32_t u32(std::size_t off) const { return *read_u32(bytes, at + off); }
  double f64(std::size_t off) const { return *read_f64(bytes, at + off); }
  std::string text(std::size_t off, std::size_t width) const {
    return std::string(*read_chars(bytes, at + off, width));
  }
};

}  // namespace

std::optional<RawHeader> decode_raw_header(ByteView file, std::size_t offset) {
  if (!common::fits(file, offset, RAW_HEADER_SIZE)) return std::nullopt;
  namespace o = raw_offsets;
  Cursor c{file, offset};
  RawHeader h;
  h.FILETYPE = c.text(o::FILETYPE, FILETYPE_WIDTH);
  h.VERSION = c.u16(o::VERSION);
  h.DATECODE = c.u32(o::DATECODE);
  h.TIMECODE = c.u32(o::TIMECODE);
  h.CLIENTCODE = c.text(o::CLIENTCODE, CLIENTCODE_WIDTH);
  h.CLIENTNAME = c.text(o::CLIENTNAME, CLIENTNAME_WIDTH);
  h.MACHINEID = c.u32(o::MACHINEID);
  h.CLOCKRATE = c.u16(o::CLOCKRATE);
  h.NUMBERCHANNELS = c.u16(o::NUMBERCHANNELS);
  h.FORMATSTRING = c.text(o::FORMATSTRING, FORMATSTRING_WIDTH);
  // Word 31 starts at 134 + 124 = 258 and ends at 262, where CONTROLOFFSET begins.
  for (std::size_t k = 0; k < h.SEQUENCECODE.size(); ++k) h.SEQUENCECODE[k] = c.u32(o::SEQUENCECODE + 4 * k);
  h.CONTROLOFFSET = c.u32(o::CONTROLOFFSET);
  h.BLOCKSIZE = c.u32(o::BLOCKSIZE);
  return h;
}

std::optional<ExtensionHeader> decode_extension_header(ByteView file, std::size_t offset, std::size_t width) {
  // The cap keeps a larger width from demanding bytes beyond the 64 the layout defines, which
  // could fail the extent check near the end of a file.
  width = std::min(width, FORMAT110_EXTENSION_SIZE);
  if (!common::fits(file, offset, width)) return std::nullopt;
  namespace o = extension_offsets;
  Cursor c{file, offset};
  ExtensionHeader e;
  // Each field is taken only when the read extent covers it whole.
  if (width > o::LCODE) e.LCODE = c.u8(o::LCODE);
  if (width > o::SUBSET) e.SUBSET = c.u8(o::SUBSET);
  if (width > o::BSEX) e.BSEX = c.u8(o::BSEX);
  if (width >= o::FILLER + FILLER_WIDTH) e.FILLER = c.text(o::FILLER, FILLER_WIDTH);
  if (width >= o::JDOB + 4) e.JDOB = c.u32(o::JDOB);
  if (width >= o::XGUID + XGUID_WIDTH) e.XGUID = c.text(o::XGUID, XGUID_WIDTH);
  // With the 60 bytes read for 106 and 108, CHANOFFSET (56 to 59) is taken and XSPARE stays 0;
  // with 24 bytes JDOB is the last field taken.
  if (width >= o::CHANOFFSET + 4) e.CHANOFFSET = c.u32(o::CHANOFFSET);
  if (width >= o::XSPARE + 4) e.XSPARE = c.u32(o::XSPARE);
  return e;
}

std::optional<ChannelHeader> decode_channel_header(ByteView file, std::size_t offset) {
  if (!common::fits(file, offset, CHANNEL_HEADER_SIZE)) return std::nullopt;
  namespace o = channel_offsets;
  Cursor c{file, offset};
  ChannelHeader h;
  h.DEVICETYPE = c.u8(o::DEVICETYPE);
  h.CHANBYTE1 = c.u8(o::CHANBYTE1);
  h.RATEDIVISOR = c.u8(o::RATEDIVISOR);
  h.NOLENGTH = c.u8(o::NOLENGTH);
  h.CHANWORD = c.u32(o::CHANWORD);
  h.SCALEFACTOR = c.f64(o::SCALEFACTOR);
  h.FIRSTBLOCK = c.u32(o::FIRSTBLOCK);
  return h;
}

std::optional<DataBlockHeader> decode_data_block_header(ByteView file, std::size_t offset) {
  if (!common::fits(file, offset, DATA_BLOCK_HEADER_SIZE)) return std::nullopt;
  Cursor c{file, offset};
  return DataBlockHeader{c.u32(0), c.u8(4), c.u8(5), c.u32(6), c.u32(10)};
}

std::optional<ControlBlockHeader> decode_control_block_header(ByteView file, std::size_t offset) {
  if (!common::fits(file, offset, CONTROL_BLOCK_HEADER_SIZE)) return std::nullopt;
  Cursor c{file, offset};
  return ControlBlockHeader{c.u32(0), c.u32(4)};
}

std::optional<RawHeader> read_recording_header(ByteView file) {
  auto header = decode_raw_header(file, 0);
  if (!header || !is_valid_format(header->VERSION)) return std::nullopt;
  return header;
}

std::size_t extension_offset(std::uint16_t version) {
  if (version == 110) return FORMAT110_EXTENSION_OFFSET;
  if (version == 106 || version == 108) return OLD_FORMAT_EXTENSION_OFFSET;
  return 0;
}

// Can exceed extension_width: format 106 has 24 bytes written but 60 read, so the bytes after the
// written part are decoded as XGUID and CHANOFFSET and must be present in the file.
std::size_t extension_read_size(std::uint16_t version) {
  if (version == 110) return FORMAT110_EXTENSION_SIZE;
  if (version == 106 || version == 108) return OLD_FORMAT_EXTENSION_READ;
  return 0;
}

std::size_t extension_width(std::uint16_t version) {
  switch (version) {
    case 106:
      return 24;
    case 108:
      return 56;
    case 110:
      return FORMAT110_EXTENSION_SIZE;
    default:
      return 0;
  }
}

// Format 110 puts its 64-byte extension between the header and the channels, so channel 2 lies at
// 334 + 40 = 374. In the older formats it lies at 270 + 40 = 310, and slot 14 ends at 570.
std::size_t channel_header_offset(std::uint16_t version, std::size_t channel) {
  const std::size_t base = version == 110 ? FORMAT110_CHANNEL_BASE : OLD_FORMAT_CHANNEL_BASE;
  return base + CHANNEL_HEADER_SIZE * channel;
}

std::size_t channel_slots(std::uint16_t version, std::size_t channels) {
  if (version == 110) return std::max(FORMAT110_RESERVED_SLOTS, channels);
  return OLD_FORMAT_CHANNEL_SLOTS;
}

std::optional<ExtensionHeader> read_extension_header(ByteView file, std::uint16_t version) {
  const std::size_t size = extension_read_size(version);
  if (size == 0) return std::nullopt;
  return decode_extension_header(file, extension_offset(version), size);
}

std::optional<ChannelHeader> read_channel_header(ByteView file, std::uint16_t version, std::size_t channel) {
  return decode_channel_header(file, channel_header_offset(version, channel));
}

std::size_t channel_headers_held(ByteView file, std::uint16_t version, std::size_t claimed) {
  const std::size_t first = channel_header_offset(version, 0);
  // Without this test the unsigned subtraction below would wrap for a short file. A 110 file of
  // 400 bytes holds (400 - 334) / 20 = 3 whole headers, however many are claimed.
  if (file.size() < first) return 0;
  return std::min(claimed, (file.size() - first) / CHANNEL_HEADER_SIZE);
}

void put_text(std::string& out, std::string_view text, std::size_t width) {
  // Cutting first keeps width - text.size() below from wrapping; a text of exactly width bytes
  // gets no NUL.
  text = text.substr(0, width);
  out.append(text);
  out.append(width - text.size(), '\0');
}

void put_raw_header(std::string& out, const RawHeader& h) {
  put_text(out, h.FILETYPE, FILETYPE_WIDTH);
  common::put_u16(out, h.VERSION);
  common::put_u32(out, h.DATECODE);
  common::put_u32(out, h.TIMECODE);
  put_text(out, h.CLIENTCODE, CLIENTCODE_WIDTH);
  put_text(out, h.CLIENTNAME, CLIENTNAME_WIDTH);
  common::put_u32(out, h.MACHINEID);
  common::put_u16(out, h.CLOCKRATE);
  common::put_u16(out, h.NUMBERCHANNELS);
  put_text(out, h.FORMATSTRING, FORMATSTRING_WIDTH);
  for (auto word : h.SEQUENCECODE) common::put_u32(out, word);
  common::put_u32(out, h.CONTROLOFFSET);
  common::put_u32(out, h.BLOCKSIZE);
}

void put_extension_header(std::string& out, const ExtensionHeader& e, std::size_t width) {
  // All 64 bytes are built first and a prefix is appended, so a width of 24 ends right after JDOB
  // and 56 right after XGUID without a test per field.
  std::string full;
  full.reserve(FORMAT110_EXTENSION_SIZE);
  common::put_u8(full, e.LCODE);
  common::put_u8(full, e.SUBSET);
  common::put_u8(full, e.BSEX);
  put_text(full, e.FILLER, FILLER_WIDTH);
  common::put_u32(full, e.JDOB);
  put_text(full, e.XGUID, XGUID_WIDTH);
  common::put_u32(full, e.CHANOFFSET);
  common::put_u32(full, e.XSPARE);
  out.append(full, 0, std::min(width, full.size()));
}

void put_channel_header(std::string& out, const ChannelHeader& c) {
  common::put_u8(out, c.DEVICETYPE);
  common::put_u8(out, c.CHANBYTE1);
  common::put_u8(out, c.RATEDIVISOR);
  common::put_u8(out, c.NOLENGTH);
  common::put_u32(out, c.CHANWORD);
  common::put_f64(out, c.SCALEFACTOR);
  common::put_u32(out, c.FIRSTBLOCK);
}

void put_data_block_header(std::string& out, const DataBlockHeader& b) {
  common::put_u32(out, b.BLOCKLENGTH);
  common::put_u8(out, b.spareByte1);
  common::put_u8(out, b.spareByte2);
  common::put_u32(out, b.spareWord);
  common::put_u32(out, b.NEXTBLOCK);
}

void put_control_block_header(std::string& out, const ControlBlockHeader& b) {
  common::put_u32(out, b.CBSIZE);
  common::put_u32(out, b.NEXTCB);
}

// The result is a view into the caller's characters, which have to outlive it. With maxlen 4,
// "ABCDE" gives "ABCD"; with maxlen 0, a NUL at index 1200 is outside the window and the text
// comes back whole.
std::string_view cstring(std::string_view text, std::size_t maxlen) {
  const std::size_t window = maxlen > 0 ? maxlen : 999;
  const std::string_view searched = text.substr(0, window);
  const std::size_t nul = searched.find('\0');
  if (nul != std::string_view::npos) return text.substr(0, nul);
  return maxlen > 0 ? text.substr(0, maxlen) : text;
}

}  // namespace pravex::rawfile
