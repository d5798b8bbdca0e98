#pragma once
// Byte layout of the suite's raw recordings (".RAW"): the fixed header, the extension
// header, channel headers, data-block and control-block headers, with bounds-checked
// little-endian decoding and matching encoders for writers and fixtures.
//
// Text fields are kept as their raw fixed-width bytes (NUL padding included); read them
// through cstring(field, width).  Decoders return nothing when the record does not lie
// wholly inside the given bytes; they never check meaning (see is_recording_header).
//
// Public API (others build on it):
//   VALIDFORMATS, is_valid_format(version)
//   decode_raw_header / decode_extension_header / decode_channel_header /
//   decode_data_block_header / decode_control_block_header (ByteView file, offset)
//   read_recording_header(file)          header at 0, only when VERSION is valid
//   read_extension_header(file, version) the extension as readers see it, or nothing
//   read_channel_header(file, version, k)
//   extension_offset / extension_read_size / extension_width / channel_header_offset
//   put_* encoders appending the exact on-disk bytes
//   cstring(field, width)
//
// Action codes are in action_code.hpp, named header fields in header_fields.hpp, and
// opening a recording in recording_file.hpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.hpp"

namespace pravex::rawfile {

using common::ByteView;

inline constexpr std::array<std::uint16_t, 4> VALIDFORMATS{104, 106, 108, 110};
constexpr bool is_valid_format(std::uint16_t version) {
  for (auto v : VALIDFORMATS)
    if (v == version) return true;
  return false;
}

inline constexpr std::size_t RAW_HEADER_SIZE = 270;
inline constexpr std::size_t CHANNEL_HEADER_SIZE = 20;
inline constexpr std::size_t DATA_BLOCK_HEADER_SIZE = 14;
inline constexpr std::size_t CONTROL_BLOCK_HEADER_SIZE = 8;
inline constexpr std::size_t CONTROL_RECORD_HEAD_SIZE = 16;  // size, code, time, 8 fixed payload bytes
inline constexpr std::size_t CONTROL_RECORD_FIXED_PAYLOAD = 8;
inline constexpr std::size_t OLD_FORMAT_CHANNEL_SLOTS = 15;  // formats 104, 106, 108
inline constexpr std::size_t OLD_FORMAT_CHANNEL_BASE = 270;
inline constexpr std::size_t OLD_FORMAT_EXTENSION_OFFSET = 570;
inline constexpr std::size_t OLD_FORMAT_EXTENSION_READ = 60;
inline constexpr std::size_t FORMAT110_EXTENSION_OFFSET = 270;
inline constexpr std::size_t FORMAT110_EXTENSION_SIZE = 64;
inline constexpr std::size_t FORMAT110_CHANNEL_BASE = 334;
inline constexpr std::size_t FORMAT110_RESERVED_SLOTS = 16;

// Widths of the text fields.
inline constexpr std::size_t FILETYPE_WIDTH = 4;
inline constexpr std::size_t CLIENTCODE_WIDTH = 32;
inline constexpr std::size_t CLIENTNAME_WIDTH = 64;
inline constexpr std::size_t FORMATSTRING_WIDTH = 16;
inline constexpr std::size_t FILLER_WIDTH = 17;
inline constexpr std::size_t XGUID_WIDTH = 32;

struct RawHeader {
  std::string FILETYPE;  // 4 raw bytes, "RAWD"
  std::uint16_t VERSION = 0;
  std::uint32_t DATECODE = 0;
  std::uint32_t TIMECODE = 0;
  std::string CLIENTCODE;  // 32 raw bytes
  std::string CLIENTNAME;  // 64 raw bytes
  std::uint32_t MACHINEID = 0;
  std::uint16_t CLOCKRATE = 0;
  std::uint16_t NUMBERCHANNELS = 0;
  std::string FORMATSTRING;  // 16 raw bytes
  std::array<std::uint32_t, 32> SEQUENCECODE{};
  std::uint32_t CONTROLOFFSET = 0;
  std::uint32_t BLOCKSIZE = 0;
};

// Field offsets inside RawHeader (header-field reader and rewriters).
namespace raw_offsets {
inline constexpr std::size_t FILETYPE = 0, VERSION = 4, DATECODE = 6, TIMECODE = 10, CLIENTCODE = 14, CLIENTNAME = 46,
                             MACHINEID = 110, CLOCKRATE = 114, NUMBERCHANNELS = 116, FORMATSTRING = 118,
                             SEQUENCECODE = 134, CONTROLOFFSET = 262, BLOCKSIZE = 266;
}

struct ExtensionHeader {
  std::uint8_t LCODE = 0;
  std::uint8_t SUBSET = 0;
  std::uint8_t BSEX = 0;
  std::string FILLER;  // 17 raw bytes
  std::uint32_t JDOB = 0;
  std::string XGUID;  // 32 raw bytes
  std::uint32_t CHANOFFSET = 0;
  std::uint32_t XSPARE = 0;
};

namespace extension_offsets {
inline constexpr std::size_t LCODE = 0, SUBSET = 1, BSEX = 2, FILLER = 3, JDOB = 20, XGUID = 24, CHANOFFSET = 56,
                             XSPARE = 60;
}

struct ChannelHeader {
  std::uint8_t DEVICETYPE = 0;
  std::uint8_t CHANBYTE1 = 0;
  std::uint8_t RATEDIVISOR = 0;
  std::uint8_t NOLENGTH = 0;
  std::uint32_t CHANWORD = 0;
  double SCALEFACTOR = 0.0;
  std::uint32_t FIRSTBLOCK = 0;
};

namespace channel_offsets {
inline constexpr std::size_t DEVICETYPE = 0, CHANBYTE1 = 1, RATEDIVISOR = 2, NOLENGTH = 3, CHANWORD = 4,
                             SCALEFACTOR = 8, FIRSTBLOCK = 16;
}

struct DataBlockHeader {
  std::uint32_t BLOCKLENGTH = 0;
  std::uint8_t spareByte1 = 0;
  std::uint8_t spareByte2 = 0;
  std::uint32_t spareWord = 0;
  std::uint32_t NEXTBLOCK = 0;
};

struct ControlBlockHeader {
  std::uint32_t CBSIZE = 0;
  std::uint32_t NEXTCB = 0;
};

// ---- decoding (nothing when the record is not wholly inside `file`) ----
std::optional<RawHeader> decode_raw_header(ByteView file, std::size_t offset = 0);
// `width` bytes of the extension are read (24, 56, 60 or 64); fields beyond it stay 0/empty.
std::optional<ExtensionHeader> decode_extension_header(ByteView file, std::size_t offset, std::size_t width);
std::optional<ChannelHeader> decode_channel_header(ByteView file, std::size_t offset);
std::optional<DataBlockHeader> decode_data_block_header(ByteView file, std::size_t offset);
std::optional<ControlBlockHeader> decode_control_block_header(ByteView file, std::size_t offset);

// The header at offset 0 when all 270 bytes are there and VERSION is in VALIDFORMATS.
std::optional<RawHeader> read_recording_header(ByteView file);

// Where the parts lie for a format code.  extension_offset is 0 for format 104 (none).
std::size_t extension_offset(std::uint16_t version);
// Bytes that readers read for the extension: 60 for 106/108, 64 for 110, 0 for 104.
std::size_t extension_read_size(std::uint16_t version);
// Bytes that writers write for the extension: 24 (106), 56 (108), 64 (110), 0 (104).
std::size_t extension_width(std::uint16_t version);
std::size_t channel_header_offset(std::uint16_t version, std::size_t channel);
// Channel slots of the fixed part: 15 for 104..108; for 110 max(16, channels).
std::size_t channel_slots(std::uint16_t version, std::size_t channels);

// The extension as readers see it (read_size bytes at its offset); nothing for 104 or
// when those bytes are not all in the file.
std::optional<ExtensionHeader> read_extension_header(ByteView file, std::uint16_t version);
std::optional<ChannelHeader> read_channel_header(ByteView file, std::uint16_t version, std::size_t channel);
// How many of the `claimed` channel headers lie wholly in the file: readers bound their
// work by this, never by NUMBERCHANNELS alone.
std::size_t channel_headers_held(ByteView file, std::uint16_t version, std::size_t claimed);

// ---- encoding (appends exactly the on-disk bytes; text fields padded with NUL or cut) ----
void put_text(std::string& out, std::string_view text, std::size_t width);
void put_raw_header(std::string& out, const RawHeader& header);
void put_extension_header(std::string& out, const ExtensionHeader& ext, std::size_t width);
void put_channel_header(std::string& out, const ChannelHeader& channel);
void put_data_block_header(std::string& out, const DataBlockHeader& block);
void put_control_block_header(std::string& out, const ControlBlockHeader& block);

// ---- text rule of fixed-width fields ----
// The text before the first NUL of the search window (the first `maxlen` characters, or
// the first 999 when maxlen is 0); without a NUL, the text cut to maxlen (or unchanged).
std::string_view cstring(std::string_view text, std::size_t maxlen = 0);

}  // namespace pravex::rawfile
