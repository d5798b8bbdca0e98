#pragma once
// Why a recording cannot be read, with the place: the causes the readers of recordings
// report beside their own result codes.
//
//   const auto file = open_recording(path);                           // rawfile/recording_file.hpp
//   if (!file) return file.outcome;                                    // "<path>: does not exist"
//   if (auto header = recording_header_outcome(file->bytes()); !header) return common::in_file(header, path);

#include <cstddef>

#include "common/bytes.hpp"
#include "common/outcome.hpp"

namespace pravex::rawfile {

// Ok when the file holds a whole RawHeader whose VERSION is in VALIDFORMATS; else why not.
common::Outcome recording_header_outcome(common::ByteView file);

namespace detail {
// "control block header at byte X runs past the end of the file (N bytes)"; the place is
// the block, or the end of the file when the block lies wholly beyond it.
common::Outcome control_block_cut(std::size_t file_size, std::size_t block);
// "control record at byte X runs past the end of the file (N bytes)".
common::Outcome control_record_cut(std::size_t file_size, std::size_t record);
}  // namespace detail

}  // namespace pravex::rawfile
