#pragma once
// Why a recording cannot be read, with the place: the causes the readers of recordings
// report beside their own result codes.
//
//   const auto file = open_recording(path);                           // rawfile/recording_file.hpp
//   if (!file) return file.outcome;                                    // "<path>: does not exist"
//   if (auto header = recording_header_outcome(file->bytes()); !header) return common::in_file(header, path);

#include <cstddef>
#include <cstdint>

#include "common/bytes.hpp"
#include "common/outcome.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

// Ok when the file holds a whole RawHeader whose VERSION is in VALIDFORMATS; else why not.
common::Outcome recording_header_outcome(common::ByteView file);

// Ok when the channel headers NUMBERCHANNELS claims fit the format's slots, the file, and
// the room before the first control or data block; else why the count cannot be right,
// placed at the field (a header claiming 65,535 channels over a file of four).
common::Outcome channel_count_outcome(common::ByteView file);
// The same with the file's header decoded already.
common::Outcome channel_count_outcome(common::ByteView file, const RawHeader& header);

namespace detail {
// "control block header at byte X runs past the end of the file (N bytes)"; the place is
// the block, or the end of the file when the block lies wholly beyond it.
common::Outcome control_block_cut(std::size_t file_size, std::size_t block);
// "control record at byte X runs past the end of the file (N bytes)".
common::Outcome control_record_cut(std::size_t file_size, std::size_t record);

// Causes of the warnings: what a walk read past as the format allows.  Each is placed at
// the field that is wrong.
// "control block at byte P points back to the block at byte B, already read: the chain ends there"
common::Outcome control_chain_loop(std::size_t previous, std::size_t block);
// "control block at byte B has CBSIZE C, past the end of the file (N bytes)"
common::Outcome control_block_too_long(std::size_t file_size, std::size_t block, std::uint32_t cbsize);
// "control record at byte R of size S runs past the end of its block at byte B (CBSIZE C): the
// records it covers are not read"
common::Outcome control_record_too_long(std::size_t record, std::uint16_t size, std::size_t block,
                                        std::uint32_t cbsize);
// "control record at byte R has size 0, which ends the chain, but its block holds more
// (up to CBSIZE C) [and the chain goes on at byte N]: what follows is not read"
common::Outcome control_chain_ended_early(std::size_t record, std::uint32_t cbsize, std::uint32_t next);
// Whether any byte of [from, to) that the file holds is not zero.
inline bool any_nonzero(common::ByteView file, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t i = from; i < to && i < file.size(); ++i)
    if (file[i] != std::byte{0}) return true;
  return false;
}
// "data block at byte X of channel K has BLOCKLENGTH L, past the end of the file (N bytes): its
// samples are read up to the end of the file"
common::Outcome data_block_too_long(std::size_t file_size, std::size_t channel, std::size_t block,
                                    std::uint32_t blocklength);
// "data block at byte X of channel K points back to the block at byte B, already read: the chain
// ends there"
common::Outcome data_chain_loop(std::size_t channel, std::size_t previous, std::size_t block);
}  // namespace detail

}  // namespace pravex::rawfile
