#pragma once
// The sample data of a recording's channels: scale factors, the stored samples block by
// block, and the samples as physical values.  Every reader takes the whole file's bytes
// (a MappedFile's view), or the recording opened once (rawfile/opened_recording.hpp) for
// callers that read several channels, and checks each offset against its end.
//
//   if (auto file = open_recording(path))   // rawfile/recording_file.hpp
//     if (auto params = rawparams(file->bytes()))
//       for (int ch = 0; ch < params->channel_count; ++ch) {
//         const ChannelValues trace = rawreadvalues(file->bytes(), ch);   // samples times SCALEFACTOR
//         if (!trace.ok()) ...                                           // trace.status says why
//       }

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/opened_recording.hpp"

namespace pravex::rawfile {

// The second element of a failure pair of rawread / rawreadvalues.
enum class ChannelReadStatus : int {
  ok = 0,
  bad_channel = 1,  // the channel number is not below NUMBERCHANNELS
  bad_version = 2,  // VERSION is not accepted
  read_failed = 3,  // a header, block header or FILLER could not be read
  no_data = 4,      // the channel has no data block
};

// Why a channel gave no samples, for the messages that leave it out: "it has no samples",
// "the format code is not accepted", ...; a sentence for every status but ok.
std::string channel_read_cause(ChannelReadStatus status);

// NUMBERCHANNELS followed by the SCALEFACTOR of every channel in order.
struct ChannelParams {
  std::uint16_t channel_count = 0;
  std::vector<double> scale_factors;
};
// Nothing when the header or a channel header cannot be read or VERSION is not accepted.
std::optional<ChannelParams> rawparams(common::ByteView file, int showdevs = 0);

// One byte string per data block of the chain, in chain order: the block's whole samples
// as stored (after the rescale rule where it applies).  `pieces` is empty unless ok.
struct RawChannelData {
  std::vector<std::string> pieces;
  ChannelReadStatus status = ChannelReadStatus::ok;
  common::Outcome outcome;  // why not, naming the channel and the byte of the field at fault
  bool ok() const { return status == ChannelReadStatus::ok; }
};
RawChannelData rawread(common::ByteView file, int channel);
RawChannelData rawread(const OpenedRecording& recording, int channel);

// Every sample of the channel as stored (the rescale rule applied) and its SCALEFACTOR:
// a quarter of the memory of the values, for readers that hold whole recordings.
// `samples` is empty unless ok.
struct ChannelSamples {
  std::vector<std::int16_t> samples;
  double scale = 0.0;
  ChannelReadStatus status = ChannelReadStatus::ok;
  common::Outcome outcome;  // why not, naming the channel and the byte of the field at fault
  bool ok() const { return status == ChannelReadStatus::ok; }
  double value(std::size_t i) const { return static_cast<double>(samples[i]) * scale; }
};
ChannelSamples rawreadsamples(common::ByteView file, int channel);
ChannelSamples rawreadsamples(const OpenedRecording& recording, int channel);

// The samples rawreadsamples gives, read a piece at a time straight from the file's bytes,
// so that a writer going through a long channel holds only the piece it writes.  The
// bytes must outlive the stream.  Reading on from where the last read ended is a copy;
// any other start walks the chain again from its first block.  `pages` is told of every
// block of the counting walk.
//
//   ChannelSampleStream s = stream_samples(file->bytes(), 2);   // status as rawreadsamples'
//   if (!s.ok()) return s.status;
//   s.read(0, 256, out);                                         // samples 0 .. 255
//   s.read(256, 256, out);                                       // the next 256, no walk
struct ChannelSampleStream {
  common::ByteView file;
  std::uint64_t size = 0;  // samples
  double scale = 0.0;
  ChannelReadStatus status = ChannelReadStatus::ok;
  bool ok() const { return status == ChannelReadStatus::ok; }
  // Samples [first, first + count), within size, into `out`.
  void read(std::uint64_t first, std::size_t count, std::int16_t* out);

  std::uint32_t first_block = 0;
  int shift = 0;  // the rescale rule: 3, else 0
  // Where the next read continues: a block, the samples of it already read, and the
  // index of the block's first sample in the channel.
  std::uint32_t block = 0;
  std::size_t used = 0;
  std::uint64_t at = 0;
};
ChannelSampleStream stream_samples(common::ByteView file, int channel, common::PageReleaser* pages = nullptr);
// The same on a recording opened once; when its chains were surveyed (survey_data_chains),
// the stream is made without walking the chain again.
ChannelSampleStream stream_samples(const OpenedRecording& recording, int channel,
                                   common::PageReleaser* pages = nullptr);

// Where a channel's samples lie in the file, for readers that view them in place rather
// than copy them: per data block of the chain (in chain order, blocks without a whole
// sample left out) the offset of its first sample byte and its whole samples; `shift` 3
// where the rescale rule applies (each stored sample divided by 8, rounding toward minus
// infinity), else 0.  Statuses as rawreadsamples; `blocks` is empty unless ok.
struct SampleBlock {
  std::uint64_t offset = 0;  // of the block's first sample byte
  std::uint32_t count = 0;   // whole little-endian 16-bit samples
};
struct ChannelBlocks {
  std::vector<SampleBlock> blocks;
  std::uint64_t total = 0;  // samples in all blocks
  double scale = 0.0;
  int shift = 0;
  ChannelReadStatus status = ChannelReadStatus::ok;
  common::Outcome outcome;  // why not, naming the channel and the byte of the field at fault
  bool ok() const { return status == ChannelReadStatus::ok; }
};
ChannelBlocks rawsampleblocks(common::ByteView file, int channel);
ChannelBlocks rawsampleblocks(const OpenedRecording& recording, int channel);

// How many samples rawreadsamples would give for the chain from `first`, without holding
// them: readers that must bound their memory ask first.
std::uint64_t chain_sample_count(common::ByteView file, std::uint32_t first, common::PageReleaser* pages = nullptr);

// Every sample of the channel times its SCALEFACTOR.  `values` is empty unless ok.
struct ChannelValues {
  std::vector<double> values;
  ChannelReadStatus status = ChannelReadStatus::ok;
  common::Outcome outcome;  // why not, naming the channel and the byte of the field at fault
  bool ok() const { return status == ChannelReadStatus::ok; }
};
ChannelValues rawreadvalues(common::ByteView file, int channel);
ChannelValues rawreadvalues(const OpenedRecording& recording, int channel);

// The same readers on a file named by path (resolved without regard to case).  A file that
// cannot be opened gives nothing / read_failed.
std::optional<ChannelParams> rawparams(const std::filesystem::path& path, int showdevs = 0);
RawChannelData rawread(const std::filesystem::path& path, int channel);
ChannelValues rawreadvalues(const std::filesystem::path& path, int channel);

namespace detail {

// Every 16-bit sample divided by 8, rounding toward minus infinity (the "PB=422p " rescale
// rule).  A last odd byte is left as it is.
std::string fixup(std::string_view samples);

// Walks the chain from `first` (nonzero).  `on_block(offset, blocklength)` is called for
// each block whose header lies in the file and whose BLOCKLENGTH is 14 or more.  Chains
// normally move forward through the file; a backward step switches to remembering every
// offset, so a chain that loops ends at its first revisit.
template <typename OnBlock>
ChainEnd walk_data_chain(common::ByteView file, std::uint32_t first, OnBlock&& on_block);

// Sample count of every channel whose chain starts at firsts[k] (0: no chain), walking the
// chains side by side so that their memory loads overlap.  Counts follow the listing's
// rule: (BLOCKLENGTH - 14) / 2 per block, the chain ending at a short or missing header.
// `pages` (optional) is told of every block.
void count_chain_samples(common::ByteView file, const std::uint32_t* firsts, std::uint64_t* counts,
                         std::size_t channels, common::PageReleaser* pages = nullptr);

// ---- implementation of walk_data_chain

std::vector<std::uint32_t> chain_prefix(common::ByteView file, std::uint32_t first, std::size_t count);

template <typename OnBlock>
ChainEnd walk_data_chain(common::ByteView file, std::uint32_t first, OnBlock&& on_block) {
  std::uint32_t offset = first;
  std::uint32_t last = 0;
  std::size_t visited = 0;
  bool remembering = false;
  std::unordered_set<std::uint32_t> seen;
  while (true) {
    if (!remembering && visited > 0 && offset <= last) {
      // First backward step: the offsets so far rose strictly, so none repeated; from
      // here on every offset is remembered.
      remembering = true;
      for (auto o : chain_prefix(file, first, visited)) seen.insert(o);
    }
    if (remembering && !seen.insert(offset).second) return ChainEnd::revisit;
    if (!common::fits(file, offset, 14)) return ChainEnd::beyond_end;
    const std::byte* head = file.data() + offset;
    const std::uint32_t length = common::load_u32(head);
    if (length < 14) return ChainEnd::short_block;
    on_block(offset, length);
    const std::uint32_t next = common::load_u32(head + 10);
    if (next == 0) return ChainEnd::last_block;
    last = offset;
    offset = next;
    ++visited;
  }
}

}  // namespace detail

}  // namespace pravex::rawfile
