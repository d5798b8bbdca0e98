#pragma once
// A recording's bytes with its fixed part decoded once: the header, the extension's FILLER
// text (the rescale rule reads it), the channel headers the file holds, and, when asked,
// what a walk along every channel's data chain found.  Readers that go through one
// recording several ways (the samples of each channel, the warnings of its chains, the
// control chain, the EDF+ walk) take this one value instead of each decoding the header
// and walking the chains again.
//
//   const auto file = open_recording(path);                  // rawfile/recording_file.hpp
//   OpenedRecording rec = opened_recording(file->bytes());
//   if (!rec.header) return rec.header_outcome;               // why the header is no recording's
//   survey_data_chains(rec);                                  // every chain walked, side by side
//   for (int k = 0; k < rec.header->NUMBERCHANNELS; ++k) ... rawreadsamples(rec, k) ...

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

namespace detail {

// How a walk along a data-block chain ended.
enum class ChainEnd {
  last_block,   // NEXTBLOCK 0
  short_block,  // BLOCKLENGTH below 14 (the block carries nothing)
  beyond_end,   // the block header is not wholly inside the file
  revisit,      // NEXTBLOCK names a block the walk already visited
};

}  // namespace detail

// What the walk along one channel's data chain found: the same as a walk of that chain
// alone (rawfile/channel_data.hpp, detail::walk_data_chain) would.
struct ChainSurvey {
  std::uint32_t first = 0;    // FIRSTBLOCK (0: no chain, nothing walked)
  std::uint64_t samples = 0;  // whole samples of the blocks, within the file
  std::size_t blocks = 0;     // blocks of 14 bytes or more whose header lies in the file
  detail::ChainEnd end = detail::ChainEnd::last_block;
  std::uint32_t last = 0;  // the last block walked (0: none)
  // The first block whose BLOCKLENGTH reaches past the end of the file (its offset and
  // length); offset 0: none.
  std::uint32_t long_block = 0;
  std::uint32_t long_length = 0;
};

struct OpenedRecording {
  common::ByteView file;
  // VERSION as stored (0 when the file is shorter than the header).
  std::uint16_t version = 0;
  // The header, when all of it is there and VERSION is accepted; else header_outcome says why.
  std::optional<RawHeader> header;
  common::Outcome header_outcome;
  // The extension as readers see it (read_extension_header), when the format has one in the file.
  std::optional<ExtensionHeader> extension;
  // The FILLER text as the named-field reader gives it; nothing when it cannot be read.
  std::optional<std::string> filler;
  // The channel headers that lie wholly in the file, in order (at most NUMBERCHANNELS).
  std::vector<ChannelHeader> channels;
  // One per held channel once survey_data_chains has run; empty before.
  std::vector<ChainSurvey> chains;
};

// Decodes the fixed part; reads nothing beyond it.
OpenedRecording opened_recording(common::ByteView file);

// Walks the data chains of every held channel side by side, one block of each channel per
// round, so that a recording whose chains interleave is gone through once, in file order,
// instead of once per channel.  A chain that steps backwards is walked again on its own,
// with the loop guard of walk_data_chain.  `pages` (optional) is told of every block.
// Chains that share blocks can make the walk far longer than the file: past
// `most_blocks` blocks in all it stops, leaves `chains` empty and gives false (each
// reader then walks what it needs alone, as bounded as it is by itself).  Does nothing
// when the chains were surveyed already.
bool survey_data_chains(OpenedRecording& recording, common::PageReleaser* pages = nullptr,
                        std::uint64_t most_blocks = UINT64_MAX);

}  // namespace pravex::rawfile
