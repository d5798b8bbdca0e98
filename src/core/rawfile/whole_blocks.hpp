#pragma once
// A recording cut at its very end (the power went while its last control block was being
// written): its samples and every control block but the last are whole, so a window can
// still show them, as EEG viewers open a file whose last record is short.  This gives the
// recording's bytes with the control chain ended before the cut block, and a warning that
// names what was lost; the strict readers (the recording list, the CLI) keep refusing it.
//
//   auto info = rawinfofd(file->bytes());
//   if (!info) {
//     if (auto kept = whole_blocks(file->bytes())) {
//       info = rawinfofd(kept->bytes);             // reads: the chain ends at the last whole block
//       warnings.push_back(kept->warning);         // "the recording ends inside its last control block ..."
//     }
//   }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/bytes.hpp"
#include "common/outcome.hpp"

namespace pravex::rawfile {

struct WholeBlocks {
  std::vector<std::byte> bytes;  // the recording, its chain ending at the last whole block
  common::Outcome warning;       // what was lost, placed at the cut block
  std::uint32_t cut_block = 0;   // where the cut control block starts
  std::uint32_t last_tick = 0;   // the time of the last record kept (0: none kept)
};

// Nothing when the control chain reads whole, or fails in another way than being cut by
// the end of the file (inside its last block, or before that block's first byte).
std::optional<WholeBlocks> whole_blocks(common::ByteView file);

}  // namespace pravex::rawfile
