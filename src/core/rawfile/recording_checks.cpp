/*
 * Words the reasons a recording cannot be read, or was read only in part, as outcomes with a
 * status, a byte position and a sentence. The public checks look at the file's bytes themselves:
 * header size and format code first, then the channel count, which means something only once the
 * header decodes. The functions in detail test nothing; they take the offsets and sizes a chain
 * walk hands them and phrase the result. No state is kept between calls.
 */
#include "rawfile/recording_checks.hpp"

#include <algorithm>
#include <string>

#include "rawfile/layout.hpp"

namespace pravex::rawfile {

namespace {

std::string bytes_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Says "lies" when the start is already at or beyond the end and "runs" when only the tail is
// missing; at == file_size is beyond, since the last byte is file_size - 1. The sentence keeps the
// real offset while the place is clamped: at 500 in a file of 300 bytes reads "at byte 500" but is
// placed at 300.
common::Outcome past_the_end(std::string_view what, std::size_t file_size, std::size_t at) {
  std::string sentence(what);
  sentence += " at byte " + std::to_string(at);
  sentence += at >= file_size ? " lies past the end of the file (" : " runs past the end of the file (";
  sentence += bytes_text(file_size) + ")";
  return common::failed_at_byte(common::ReadStatus::truncated, std::min(at, file_size), std::move(sentence));
}

}  // namespace

// The size test has to come first, because the read of VERSION below is dereferenced without a
// test of its own.
common::Outcome recording_header_outcome(common::ByteView file) {
  if (file.size() < RAW_HEADER_SIZE) {
    return common::failed_at_byte(common::ReadStatus::truncated, 0,
                                  "the file holds " + bytes_text(file.size()) + ", fewer than the " +
                                      std::to_string(RAW_HEADER_SIZE) + " of a recording header");
  }
  const std::uint16_t version = *common::read_u16(file, raw_offsets::VERSION);
  if (!is_valid_format(version)) {
    std::string known;
    // The list comes from VALIDFORMATS, so the message stays true when a format is added there.
    for (auto v : VALIDFORMATS) known += (known.empty() ? "" : ", ") + std::to_string(v);
    return common::failed_at_byte(common::ReadStatus::unsupported, raw_offsets::VERSION,
                                  "format code " + std::to_string(version) + " at byte " +
                                      std::to_string(raw_offsets::VERSION) + " is not one of " + known);
  }
  return {};
}

// When the header does not decode, the answer is the header's own cause and not one about the
// count.
common::Outcome channel_count_outcome(common::ByteView file) {
  const auto header = read_recording_header(file);
  if (!header) return recording_header_outcome(file);
  return channel_count_outcome(file, *header);
}

// `decoded` must come from this same file; that is not checked. The limits are tried in turn
// (slots, end of file, first control block, first data block) and the first one broken gives the
// sentence.
common::Outcome channel_count_outcome(common::ByteView file, const RawHeader& decoded) {
  const RawHeader* header = &decoded;
  const std::size_t claimed = header->NUMBERCHANNELS;
  const std::string count =
      "NUMBERCHANNELS " + std::to_string(claimed) + " at byte " + std::to_string(raw_offsets::NUMBERCHANNELS);
  // Every refusal is placed at NUMBERCHANNELS, also when the sentence names the byte of a block,
  // because the count is the value held to be wrong.
  const auto wrong = [](std::string sentence) {
    return common::failed_at_byte(common::ReadStatus::malformed, raw_offsets::NUMBERCHANNELS, std::move(sentence));
  };
  // Format 110 has no slot limit here; its count is bounded only by the file's size and the first
  // blocks.
  if (header->VERSION != 110 && claimed > OLD_FORMAT_CHANNEL_SLOTS)
    return wrong(count + " is more than the " + std::to_string(OLD_FORMAT_CHANNEL_SLOTS) + " channel slots of format " +
                 std::to_string(header->VERSION));
  // The offset of the header after the last claimed one is the end of the claimed headers. Headers
  // that stop exactly at the end of the file pass the test below.
  const std::size_t end = channel_header_offset(header->VERSION, claimed);
  const std::string reach = count + " claims channel headers up to byte " + std::to_string(end);
  if (end > file.size()) return wrong(reach + ", past the end of the file (" + bytes_text(file.size()) + ")");
  // The fixed part comes before every block, so a block inside the claimed headers means
  // the count is wrong, not the block.
  if (header->CONTROLOFFSET != 0 && header->CONTROLOFFSET < end)
    return wrong(reach + ", over the first control block at byte " + std::to_string(header->CONTROLOFFSET));
  // A count of 0 has no header to look at. As with CONTROLOFFSET above, a FIRSTBLOCK of 0 means no
  // block and is not compared, or an empty channel would count as an overlap.
  if (claimed > 0) {
    const auto first = read_channel_header(file, header->VERSION, 0);
    if (first && first->FIRSTBLOCK != 0 && first->FIRSTBLOCK < end)
      return wrong(reach + ", over the first data block at byte " + std::to_string(first->FIRSTBLOCK));
  }
  return {};
}

namespace detail {

// This cause and the next have the status truncated, as bytes are missing; the others in this
// namespace are malformed, as a field contradicts the file.
common::Outcome control_block_cut(std::size_t file_size, std::size_t block) {
  return past_the_end("control block header", file_size, block);
}

common::Outcome control_record_cut(std::size_t file_size, std::size_t record) {
  return past_the_end("control record", file_size, record);
}

common::Outcome control_chain_loop(std::size_t previous, std::size_t block) {
  // Offset 0 belongs to the header, so it can stand for "reached from the header" without being
  // mistaken for a block. Otherwise the place is the link field, 4 bytes into the block: a
  // previous block at 2048 gives 2052.
  const std::size_t field = previous == 0 ? raw_offsets::CONTROLOFFSET : previous + 4;
  const std::string from = previous == 0 ? "the header" : "control block at byte " + std::to_string(previous);
  return common::failed_at_byte(
      common::ReadStatus::malformed, field,
      from + " points back to the block at byte " + std::to_string(block) + ", already read: the chain ends there");
}

common::Outcome control_block_too_long(std::size_t file_size, std::size_t block, std::uint32_t cbsize) {
  return common::failed_at_byte(common::ReadStatus::malformed, block,
                                "control block at byte " + std::to_string(block) + " has CBSIZE " +
                                    std::to_string(cbsize) + ", past the end of the file (" + bytes_text(file_size) +
                                    ")");
}

// A `next` of 0 means no further block, and the clause about it is dropped; with 4096 the sentence
// adds "and the chain goes on at byte 4096".
common::Outcome control_chain_ended_early(std::size_t record, std::uint32_t cbsize, std::uint32_t next) {
  return common::failed_at_byte(
      common::ReadStatus::malformed, record,
      "control record at byte " + std::to_string(record) +
          " has size 0, which ends the chain, but its block holds more (CBSIZE " + std::to_string(cbsize) + ")" +
          (next != 0 ? " and the chain goes on at byte " + std::to_string(next) : "") + ": what follows is not read");
}

// The limit is the block's end, not the file's. CBSIZE counts the block's 8 head bytes, so a block
// at 1000 with CBSIZE 100 ends at 1100, and a record at 1080 of size 40 is too long even in a
// large file.
common::Outcome control_record_too_long(std::size_t record, std::uint16_t size, std::size_t block,
                                        std::uint32_t cbsize) {
  return common::failed_at_byte(common::ReadStatus::malformed, record,
                                "control record at byte " + std::to_string(record) + " of size " +
                                    std::to_string(size) + " runs past the end of its block at byte " +
                                    std::to_string(block) + " (CBSIZE " + std::to_string(cbsize) +
                                    "): the records it covers are not read");
}

// `channel` counts from 0 and is shown counting from 1: index 0 reads "channel 1".
common::Outcome data_block_too_long(std::size_t file_size, std::size_t channel, std::size_t block,
                                    std::uint32_t blocklength) {
  return common::failed_at_byte(common::ReadStatus::malformed, block,
                                "data block at byte " + std::to_string(block) + " of channel " +
                                    std::to_string(channel + 1) + " has BLOCKLENGTH " + std::to_string(blocklength) +
                                    ", past the end of the file (" + bytes_text(file_size) +
                                    "): its samples are read up to the end of the file");
}

// The link is the last 4 of a data block's 14 head bytes, hence + 10: a block at 5000 is reported
// at 5010. `previous` must be a data block; there is no case for the header as in
// control_chain_loop.
common::Outcome data_chain_loop(std::size_t channel, std::size_t previous, std::size_t block) {
  return common::failed_at_byte(common::ReadStatus::malformed, previous + 10,
                                "data block at byte " + std::to_string(previous) + " of channel " +
                                    std::to_string(channel + 1) + " points back to the block at byte " +
                                    std::to_string(block) + ", already read: the chain ends there");
}

}  // namespace detail

}  // namespace pravex::rawfile
