#include "rawfile/whole_blocks.hpp"

#include <algorithm>
#include <string>

#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/opened_recording.hpp"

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

// A control chain that points past the end was cut before its last block reached the disk
// when the file ends where that block was to start, or inside a block of samples written
// just before it.  A link past the end of an otherwise whole file is damage, not a cut.
bool cut_before_block(common::ByteView file, std::uint32_t block) {
  if (block == file.size()) return true;
  OpenedRecording recording = opened_recording(file);
  if (!recording.header || !survey_data_chains(recording)) return false;
  return std::any_of(recording.chains.begin(), recording.chains.end(), [](const ChainSurvey& chain) {
    return chain.long_block != 0 || chain.end == detail::ChainEnd::beyond_end;
  });
}

}  // namespace

std::optional<WholeBlocks> whole_blocks(common::ByteView file) {
  const auto header = read_recording_header(file);
  if (!header) return std::nullopt;
  ChainPlace place;
  const common::Outcome walked = walk_control_chain(
      file, header->CONTROLOFFSET, [](const RecordView&) {}, nullptr, nullptr, &place);
  if (walked.ok() || walked.status != common::ReadStatus::truncated) return std::nullopt;
  if (place.block >= file.size() && !cut_before_block(file, place.block)) return std::nullopt;

  WholeBlocks kept;
  kept.bytes.assign(file.begin(), file.end());
  const std::size_t link = place.previous == 0 ? raw_offsets::CONTROLOFFSET : std::size_t{place.previous} + 4;
  store_u32(kept.bytes, link, 0);
  const common::Outcome rewalked =
      walk_control_chain(kept.bytes, place.previous == 0 ? 0 : header->CONTROLOFFSET,
                         [&](const RecordView& r) { kept.last_tick = std::max(kept.last_tick, r.time); });
  if (!rewalked.ok()) return std::nullopt;
  kept.cut_block = place.block;
  // The power can go before any byte of the last block reached the disk: the chain then
  // points past the end, and only that block is lost.
  const std::string lost =
      place.block >= file.size()
          ? "the recording ends before its last control block, which was to start at byte " +
                std::to_string(place.block) + " (" + walked.sentence + "): the events of that block are lost"
          : "the recording ends inside its last control block, at byte " + std::to_string(place.block) + " (" +
                walked.sentence + "): the events of that block are lost with " + lost_text(file, place.block);
  kept.warning = common::failed_at_byte(common::ReadStatus::truncated, place.block,
                                        lost + "; what is shown stops at the last whole block");
  return kept;
}

}  // namespace pravex::rawfile
