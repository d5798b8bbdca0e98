#include "rawfile/recording_warnings.hpp"

#include <string>

#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

namespace {

// The data chains of one channel after another could be walked once per claimed channel
// over the same blocks; the walk stops after this many blocks per byte of the file.
constexpr std::size_t kBlocksPerByte = 1;

}  // namespace

void cap_warnings(std::vector<common::Outcome>& warnings) {
  if (warnings.size() <= kMostWarnings) return;
  const std::size_t more = warnings.size() - (kMostWarnings - 1);
  warnings.resize(kMostWarnings - 1);
  warnings.push_back(
      common::failed(common::ReadStatus::malformed, "and " + std::to_string(more) + " more warnings of these kinds"));
}

std::vector<common::Outcome> recording_warnings(OpenedRecording& rec, common::PageReleaser* pages) {
  std::vector<common::Outcome> warnings;
  const common::ByteView file = rec.file;
  if (!rec.header) return warnings;
  const RawHeader& header = *rec.header;
  if (auto count = channel_count_outcome(file, header); !count) warnings.push_back(std::move(count));
  walk_control_chain(
      file, header.CONTROLOFFSET, [](const RecordView&) {}, pages, &warnings);

  // Within the step bound every chain is walked whole, so the chains walked side by side
  // tell what walking them one after another would.
  const std::size_t steps_allowed = file.size() * kBlocksPerByte;
  if (survey_data_chains(rec, pages, steps_allowed)) {
    for (std::size_t k = 0; k < rec.chains.size(); ++k) {
      const ChainSurvey& c = rec.chains[k];
      if (c.first == 0) continue;
      if (c.long_block != 0)
        warnings.push_back(detail::data_block_too_long(file.size(), k, c.long_block, c.long_length));
      if (c.end == detail::ChainEnd::revisit)
        warnings.push_back(detail::data_chain_loop(k, c.last, common::load_u32(file.data() + c.last + 10)));
    }
    cap_warnings(warnings);
    return warnings;
  }

  std::size_t steps = steps_allowed;
  for (std::size_t k = 0; k < rec.channels.size() && steps > 0; ++k) {
    const ChannelHeader& channel = rec.channels[k];
    if (channel.FIRSTBLOCK == 0) continue;
    std::uint32_t last = 0;
    bool long_block = false;
    const auto end = detail::walk_data_chain(file, channel.FIRSTBLOCK, [&](std::uint32_t offset, std::uint32_t length) {
      if (!long_block && std::uint64_t{offset} + length > file.size()) {
        warnings.push_back(detail::data_block_too_long(file.size(), k, offset, length));
        long_block = true;  // one per chain: the blocks after it lie inside it
      }
      last = offset;
      if (steps > 0) --steps;
      if (pages) pages->visited(offset);
    });
    if (end == detail::ChainEnd::revisit)
      warnings.push_back(detail::data_chain_loop(k, last, common::load_u32(file.data() + last + 10)));
  }
  cap_warnings(warnings);
  return warnings;
}

std::vector<common::Outcome> recording_warnings(common::ByteView file, common::PageReleaser* pages) {
  OpenedRecording rec = opened_recording(file);
  return recording_warnings(rec, pages);
}

std::vector<common::Outcome> recording_warnings(common::ByteView bytes, const std::filesystem::path& file,
                                                common::PageReleaser* pages) {
  auto warnings = recording_warnings(bytes, pages);
  for (auto& w : warnings) w = common::in_file(std::move(w), file);
  return warnings;
}

}  // namespace pravex::rawfile
