#include "rawfile/whole_blocks.hpp"

#include <algorithm>
#include <string>

#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

namespace {

void store_u32(std::vector<std::byte>& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xffu);
}

std::string lost_text(common::ByteView file, std::uint32_t block) {
  const auto header = decode_control_block_header(file, block);
  if (!header || std::uint64_t{block} + header->CBSIZE <= file.size()) return "its records that were being written";
  const std::uint64_t missing = std::uint64_t{block} + header->CBSIZE - file.size();
  return "the " + std::to_string(missing) + (missing == 1 ? " byte" : " bytes") + " of it that were never written";
}

}  // namespace

std::optional<WholeBlocks> whole_blocks(common::ByteView file) {
  const auto header = read_recording_header(file);
  if (!header) return std::nullopt;
  ChainPlace place;
  const common::Outcome walked = walk_control_chain(
      file, header->CONTROLOFFSET, [](const RecordView&) {}, nullptr, nullptr, &place);
  if (walked.ok() || walked.status != common::ReadStatus::truncated || place.block >= file.size()) return std::nullopt;

  WholeBlocks kept;
  kept.bytes.assign(file.begin(), file.end());
  const std::size_t link = place.previous == 0 ? raw_offsets::CONTROLOFFSET : std::size_t{place.previous} + 4;
  store_u32(kept.bytes, link, 0);
  const common::Outcome rewalked =
      walk_control_chain(kept.bytes, place.previous == 0 ? 0 : header->CONTROLOFFSET,
                         [&](const RecordView& r) { kept.last_tick = std::max(kept.last_tick, r.time); });
  if (!rewalked.ok()) return std::nullopt;
  kept.cut_block = place.block;
  kept.warning = common::failed_at_byte(
      common::ReadStatus::truncated, place.block,
      "the recording ends inside its last control block, at byte " + std::to_string(place.block) + " (" +
          walked.sentence + "): the events of that block are lost with " + lost_text(file, place.block) +
          "; what is shown stops at the last whole block");
  return kept;
}

}  // namespace pravex::rawfile
