/*
 * Turns one channel's chain of data blocks into stored samples, scaled values, positions in the
 * file or a resumable stream. The readers that report a status start in setup_channel, which
 * checks the headers in a fixed order and supplies the first block, the scale and the rescale
 * rule; walk_data_chain then visits the blocks and block_sample_count clips each one to the file.
 * rawreadvalues is built on rawreadsamples and that on rawsampleblocks, so a change in the last
 * reaches all three. survey_data_chains can fill rec.chains beforehand, and stream_samples then
 * takes its count from there. The path overloads open the file and forward to the byte overloads.
 */
#include "rawfile/channel_data.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/mapped_file.hpp"
#include "rawfile/header_fields.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"

namespace pravex::rawfile {

namespace {

using common::ByteView;

// rawparams dereferences its reads at bytes 4 and 116 unchecked, relying on the file being at
// least this long.
constexpr std::size_t kHeaderSize = 270;
constexpr std::size_t kChannelHeaderSize = 20;
// A block starts with its 32-bit BLOCKLENGTH, holds the offset of the next block at byte 10, and
// has its samples from byte 14 on. BLOCKLENGTH includes this header, so a length of 14 means a
// block without samples.
constexpr std::size_t kBlockHeaderSize = 14;

// What rawread and rawreadvalues need to know about one channel before walking its blocks.
struct ChannelSetup {
  ChannelReadStatus status = ChannelReadStatus::ok;
  // Nonzero whenever status is ok, as walk_data_chain requires of its starting offset.
  std::uint32_t first_block = 0;
  bool rescale = false;
  double scale = 0.0;
  common::Outcome outcome;
};

// Channels count from 0 in the code and from 1 in messages: channel 0 is reported as "channel 1".
std::string channel_name(int channel) { return "channel " + std::to_string(channel + 1); }

ChannelSetup refused(ChannelReadStatus status, common::Outcome why) {
  ChannelSetup setup;
  setup.status = status;
  setup.outcome = std::move(why);
  return setup;
}

// The order of the checks decides which status a file with several faults gets. A channel number
// out of range in a file with an unreadable FILLER gives bad_channel, not read_failed, because the
// count is compared first.
ChannelSetup setup_channel(const OpenedRecording& rec, int channel) {
  using common::ReadStatus;
  const ByteView file = rec.file;
  if (file.size() < kHeaderSize)
    return refused(ChannelReadStatus::read_failed,
                   common::failed_at_byte(ReadStatus::truncated, file.size(),
                                          "the file ends at byte " + std::to_string(file.size()) + ", inside the " +
                                              std::to_string(kHeaderSize) + "-byte recording header"));
  const auto version = rec.version;
  // A missing header is blamed on the format code, which holds only because the file's length was
  // checked above.
  if (!rec.header)
    return refused(ChannelReadStatus::bad_version,
                   common::failed_at_byte(ReadStatus::unsupported, raw_offsets::VERSION,
                                          "format code " + std::to_string(version) + " is not accepted"));
  const auto count = rec.header->NUMBERCHANNELS;
  if (channel < 0 || channel >= count)
    return refused(
        ChannelReadStatus::bad_channel,
        common::failed_at_byte(ReadStatus::wrong_shape, raw_offsets::NUMBERCHANNELS,
                               channel_name(channel) + " is beyond the channel count " + std::to_string(count)));
  const auto at = channel_header_offset(version, static_cast<std::size_t>(channel));
  // The count in the header may promise more channels than were read from the file. This check
  // keeps the index into rec.channels below in range.
  if (static_cast<std::size_t>(channel) >= rec.channels.size())
    return refused(
        ChannelReadStatus::read_failed,
        common::failed_at_byte(ReadStatus::truncated, at,
                               "the header of " + channel_name(channel) + " at byte " + std::to_string(at) +
                                   " runs past the end of the file (" + std::to_string(file.size()) + " bytes)"));
  // The rescale rule depends on the FILLER text, and a file whose extension cannot be
  // read fails even for channels the rule would not touch.
  if (!rec.filler)
    return refused(ChannelReadStatus::read_failed,
                   common::failed_at_byte(ReadStatus::malformed, kHeaderSize,
                                          "the header's extension (FILLER) cannot be read, so the samples of " +
                                              channel_name(channel) + " cannot be scaled"));
  const ChannelHeader& header = rec.channels[static_cast<std::size_t>(channel)];
  ChannelSetup setup;
  // Both conditions are needed, and the prefix includes its trailing space. The device type
  // belongs to the channel, so one recording can mix rescaled and plain channels.
  setup.rescale = rec.filler->starts_with("PB=422p ") && header.DEVICETYPE == 1;
  setup.first_block = header.FIRSTBLOCK;
  setup.scale = header.SCALEFACTOR;
  if (setup.first_block == 0)
    return refused(ChannelReadStatus::no_data,
                   common::failed_at_byte(ReadStatus::wrong_shape, at + channel_offsets::FIRSTBLOCK,
                                          channel_name(channel) + " has no data block (FIRSTBLOCK is 0)"));
  return setup;
}

// A chain that leads past the end of the file: the block it names there.
common::Outcome chain_beyond_end(ByteView file, int channel, std::uint32_t first, std::uint32_t last_read) {
  // A last_read of 0 means no block was visited, so the first offset itself is at fault. Otherwise
  // the fault lies in the link of the last good block: with last_read 1000, the message points at
  // byte 1010.
  const std::uint64_t field = last_read == 0 ? 0 : std::uint64_t{last_read} + 10;
  // The read can be dereferenced because the walk has already found the whole 14-byte header of
  // last_read inside the file, and the link is its last four bytes.
  const std::uint32_t named = last_read == 0 ? first : *common::read_u32(file, field);
  return common::failed_at_byte(common::ReadStatus::truncated, last_read == 0 ? std::uint64_t{named} : field,
                                "the data chain of " + channel_name(channel) + " names a block at byte " +
                                    std::to_string(named) + ", past the end of the file (" +
                                    std::to_string(file.size()) + " bytes)");
}

// Serves chains whose first block has a BLOCKLENGTH under 14; a first block outside the file is
// reported by chain_beyond_end instead.
common::Outcome no_data_block(int channel, std::uint32_t first) {
  return common::failed_at_byte(
      common::ReadStatus::wrong_shape, first,
      channel_name(channel) + " has no data block of 14 bytes or more at byte " + std::to_string(first));
}

// The whole samples a block holds within the file: its BLOCKLENGTH - 14 bytes, fewer when
// the file ends first, a last odd byte dropped.
std::size_t block_sample_count(ByteView file, std::uint32_t offset, std::uint32_t length) {
  // The length must be 14 or more, or the subtraction below wraps; the walks stop at shorter
  // blocks before calling this. A length of 25 leaves 11 bytes and so 5 samples; if the file ends
  // 7 bytes after the header, 3 remain.
  const std::size_t start = std::size_t{offset} + kBlockHeaderSize;
  const std::size_t wanted = std::size_t{length} - kBlockHeaderSize;
  const std::size_t there = start <= file.size() ? file.size() - start : 0;
  return std::min(wanted, there) / 2;
}

// Building the value from single bytes works at odd addresses and on machines of either byte
// order. The bytes FE FF give 0xFFFE, which is -2.
inline std::int16_t sample_at(const std::byte* p) {
  const auto u = static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | (std::to_integer<unsigned>(p[1]) << 8));
  return static_cast<std::int16_t>(u);
}

}  // namespace

namespace detail {

std::string fixup(std::string_view samples) {
  std::string out(samples);
  for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
    const auto u = static_cast<std::uint16_t>(static_cast<unsigned char>(out[i]) |
                                              (static_cast<unsigned>(static_cast<unsigned char>(out[i + 1])) << 8));
    // The cast to a signed type must come before the shift so that the sign is carried. 0xFFF7 is
    // -9 and becomes -2; shifted as unsigned it would become 8190.
    const auto shifted = static_cast<std::uint16_t>(static_cast<std::int16_t>(u) >> 3);
    out[i] = static_cast<char>(shifted & 0xff);
    out[i + 1] = static_cast<char>(shifted >> 8);
  }
  return out;
}

// Reads the first `count` offsets of the chain again, so walk_data_chain need not store them while
// the chain moves forward. For a chain 300, 500, 300 it is asked for two offsets, and the second
// 300 is then recognized as a revisit.
std::vector<std::uint32_t> chain_prefix(ByteView file, std::uint32_t first, std::size_t count) {
  std::vector<std::uint32_t> offsets;
  offsets.reserve(count);
  std::uint32_t offset = first;
  for (std::size_t i = 0; i < count && common::fits(file, offset, kBlockHeaderSize); ++i) {
    offsets.push_back(offset);
    offset = common::load_u32(file.data() + offset + 10);
  }
  return offsets;
}

// Counts from BLOCKLENGTH alone, without clipping to the end of the file as block_sample_count
// does. A block of length 1014 with only 100 sample bytes left in the file counts as 500 here and
// as 50 there.
void count_chain_samples(ByteView file, const std::uint32_t* firsts, std::uint64_t* counts, std::size_t channels,
                         common::PageReleaser* pages) {
  // Each channel's cursor advances one block per round; the chains of a recording are
  // interleaved, so the loads of one round are independent and overlap in the memory system.
  struct Cursor {
    std::uint32_t offset;
    // The block visited before this one; 0 at the start, so that a nonzero first offset passes as
    // a forward step.
    std::uint32_t last;
    std::size_t channel;
  };
  std::vector<Cursor> active;
  std::vector<std::size_t> backward;  // channels whose chain stepped backwards
  active.reserve(channels);
  for (std::size_t k = 0; k < channels; ++k) {
    counts[k] = 0;
    if (firsts[k] != 0) active.push_back({firsts[k], 0, k});
  }
  const std::byte* base = file.data();
  const std::size_t size = file.size();
  while (!active.empty()) {
    if (pages) pages->visited();  // one round: one block of each channel, near each other
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
      Cursor c = active[i];
      // An equal offset, a block naming itself, counts as a backward step too. The chain leaves
      // the rounds here, and its partial count is replaced at the end.
      if (c.offset <= c.last) {
        backward.push_back(c.channel);
        continue;
      }
      // The first comparison must come first, since the subtraction would wrap for an offset past
      // the end.
      if (c.offset > size || size - c.offset < kBlockHeaderSize) continue;
      const std::uint32_t length = common::load_u32(base + c.offset);
      if (length < kBlockHeaderSize) continue;
      counts[c.channel] += (length - kBlockHeaderSize) / 2;
      const std::uint32_t next = common::load_u32(base + c.offset + 10);
      if (next == 0) continue;
      // Chains usually advance by a fixed stride; asking for the block after next now
      // hides most of the latency of the next round's load.
      if (next > c.offset) {
        // Computed in 64 bits, as the sum can exceed 32. From a block at 1000 with the next at
        // 5000, the guess is 9000; the size check keeps the address inside the file.
        const std::uint64_t ahead = std::uint64_t{next} + (next - c.offset);
        if (ahead < size) __builtin_prefetch(base + ahead);
      }
      c.last = c.offset;
      c.offset = next;
      // Surviving cursors are packed to the front in place. `kept` never passes `i`, so no cursor
      // is overwritten before it has been read.
      active[kept++] = c;
    }
    active.resize(kept);
  }
  // Chains that are not in file order are counted again by the careful walk.
  for (auto k : backward) {
    std::uint64_t total = 0;
    // This walk ends at the first revisit, so each block of a looping chain is counted once.
    walk_data_chain(file, firsts[k], [&](std::uint32_t, std::uint32_t length) { total += (length - 14) / 2; });
    counts[k] = total;
  }
}

}  // namespace detail

std::optional<ChannelParams> rawparams(ByteView file, int /*showdevs*/) {
  if (file.size() < kHeaderSize) return std::nullopt;
  const auto version = *common::read_u16(file, 4);
  if (!is_valid_format(version)) return std::nullopt;
  ChannelParams params;
  params.channel_count = *common::read_u16(file, 116);
  params.scale_factors.reserve(params.channel_count);
  for (std::size_t k = 0; k < params.channel_count; ++k) {
    const auto scale = common::read_f64(file, channel_header_offset(version, k) + 8);
    // The whole 20-byte channel header must be present, not just the scale. One channel that fails
    // this makes the entire result empty rather than a shorter list.
    if (!common::fits(file, channel_header_offset(version, k), kChannelHeaderSize) || !scale) return std::nullopt;
    params.scale_factors.push_back(*scale);
  }
  return params;
}

RawChannelData rawread(const OpenedRecording& rec, int channel) {
  const auto setup = setup_channel(rec, channel);
  if (setup.status != ChannelReadStatus::ok) return {{}, setup.status, setup.outcome};
  const ByteView file = rec.file;
  RawChannelData data;
  std::uint32_t last = 0;
  // A block without a whole sample still adds an empty piece here, so pieces match the visited
  // blocks one to one; rawsampleblocks leaves such blocks out.
  const auto end = detail::walk_data_chain(file, setup.first_block, [&](std::uint32_t offset, std::uint32_t length) {
    last = offset;
    const auto n = block_sample_count(file, offset, length);
    std::string_view piece(reinterpret_cast<const char*>(file.data()) + offset + kBlockHeaderSize, 2 * n);
    data.pieces.push_back(setup.rescale ? detail::fixup(piece) : std::string(piece));
  });
  // A chain leading out of the file fails the whole channel and drops the pieces already gathered.
  // A chain that ends at a short block or a revisit keeps what came before.
  if (end == detail::ChainEnd::beyond_end)
    return {{}, ChannelReadStatus::read_failed, chain_beyond_end(file, channel, setup.first_block, last)};
  if (data.pieces.empty()) return {{}, ChannelReadStatus::no_data, no_data_block(channel, setup.first_block)};
  return data;
}

RawChannelData rawread(ByteView file, int channel) { return rawread(opened_recording(file), channel); }

ChannelBlocks rawsampleblocks(const OpenedRecording& rec, int channel) {
  // The failures come in rawread's order, so both give the same pair for the same file.
  const auto setup = setup_channel(rec, channel);
  if (setup.status != ChannelReadStatus::ok) return {{}, 0, 0.0, 0, setup.status, setup.outcome};
  const ByteView file = rec.file;
  ChannelBlocks out;
  // Counted apart from out.blocks, which omits blocks without a whole sample. A chain made only of
  // such blocks is therefore ok with a total of 0, not no_data.
  std::size_t blocks = 0;
  std::uint32_t last = 0;
  const auto end = detail::walk_data_chain(file, setup.first_block, [&](std::uint32_t offset, std::uint32_t length) {
    ++blocks;
    last = offset;
    const auto n = block_sample_count(file, offset, length);
    if (n == 0) return;
    out.blocks.push_back({std::uint64_t{offset} + kBlockHeaderSize, static_cast<std::uint32_t>(n)});
    out.total += n;
  });
  if (end == detail::ChainEnd::beyond_end)
    return {{}, 0, 0.0, 0, ChannelReadStatus::read_failed, chain_beyond_end(file, channel, setup.first_block, last)};
  if (blocks == 0) return {{}, 0, 0.0, 0, ChannelReadStatus::no_data, no_data_block(channel, setup.first_block)};
  out.scale = setup.scale;  // from the channel's own header, which lies in the file
  out.shift = setup.rescale ? 3 : 0;
  return out;
}

ChannelBlocks rawsampleblocks(ByteView file, int channel) { return rawsampleblocks(opened_recording(file), channel); }

ChannelSamples rawreadsamples(const OpenedRecording& rec, int channel) {
  const ChannelBlocks where = rawsampleblocks(rec, channel);
  if (!where.ok()) return {{}, 0.0, where.status, where.outcome};
  const ByteView file = rec.file;
  ChannelSamples out;
  out.scale = where.scale;
  // Reserving the full total means the resizes and appends below never reallocate.
  out.samples.reserve(where.total);
  for (const SampleBlock& block : where.blocks) {
    const std::byte* src = file.data() + block.offset;
    if (where.shift == 0 && std::endian::native == std::endian::little) {
      // Grown a block at a time inside the reservation: each block's bytes are cleared
      // and copied while in cache, not the whole buffer cleared first.
      const std::size_t at = out.samples.size();
      out.samples.resize(at + block.count);
      std::memcpy(out.samples.data() + at, src, 2 * std::size_t{block.count});
    } else {
      // The shift acts on the signed value and so rounds downward like fixup: 9 becomes 1 and -9
      // becomes -2.
      for (std::size_t i = 0; i < block.count; ++i)
        out.samples.push_back(static_cast<std::int16_t>(sample_at(src + 2 * i) >> where.shift));
    }
  }
  return out;
}

ChannelSamples rawreadsamples(ByteView file, int channel) { return rawreadsamples(opened_recording(file), channel); }

ChannelSampleStream stream_samples(const OpenedRecording& rec, int channel, common::PageReleaser* pages) {
  // Checked in rawreadsamples' order, so that both give the same status for the same file.
  const ByteView file = rec.file;
  const auto setup = setup_channel(rec, channel);
  if (setup.status != ChannelReadStatus::ok) return {file, 0, 0.0, setup.status};
  ChainSurvey walked;
  // The size test also covers an empty rec.chains, as left by a survey that gave up. The survey
  // counts with block_sample_count too, so the stream's size is the same either way.
  if (static_cast<std::size_t>(channel) < rec.chains.size()) {
    walked = rec.chains[static_cast<std::size_t>(channel)];  // the chains were walked together already
  } else {
    walked.end = detail::walk_data_chain(file, setup.first_block, [&](std::uint32_t offset, std::uint32_t length) {
      walked.samples += block_sample_count(file, offset, length);
      ++walked.blocks;
      if (pages) pages->visited(offset);
    });
  }
  if (walked.end == detail::ChainEnd::beyond_end) return {file, 0, 0.0, ChannelReadStatus::read_failed};
  if (walked.blocks == 0) return {file, 0, 0.0, ChannelReadStatus::no_data};
  ChannelSampleStream stream;
  stream.file = file;
  stream.size = walked.samples;
  stream.scale = setup.scale;
  stream.first_block = setup.first_block;
  stream.shift = setup.rescale ? 3 : 0;
  // `used` and `at` stay 0, so the first read starts at sample 0.
  stream.block = setup.first_block;
  return stream;
}

ChannelSampleStream stream_samples(ByteView file, int channel, common::PageReleaser* pages) {
  return stream_samples(opened_recording(file), channel, pages);
}

// Returns true with nothing done if surveys exist or there are no channels, and false with
// rec.chains emptied once more than most_blocks were walked. The limit is tested between rounds:
// with 16 long chains and a limit of 100, the count passes from 96 to 112 before it stops.
bool survey_data_chains(OpenedRecording& rec, common::PageReleaser* pages, std::uint64_t most_blocks) {
  if (!rec.chains.empty() || rec.channels.empty()) return true;
  const ByteView file = rec.file;
  std::vector<ChainSurvey>& chains = rec.chains;
  // One entry per channel header in the same order, because stream_samples looks a chain up by
  // channel number. A channel without a chain keeps its default entry.
  chains.resize(rec.channels.size());
  struct Cursor {
    std::uint32_t offset;
    std::size_t channel;
  };
  std::vector<Cursor> active;
  std::vector<std::size_t> backward;  // chains that stepped backwards
  for (std::size_t k = 0; k < rec.channels.size(); ++k) {
    chains[k].first = rec.channels[k].FIRSTBLOCK;
    if (chains[k].first != 0) active.push_back({chains[k].first, k});
  }
  std::uint64_t walked = 0;
  auto visit = [&](ChainSurvey& c, std::uint32_t offset, std::uint32_t length) {
    ++walked;
    c.samples += block_sample_count(file, offset, length);
    ++c.blocks;
    // Keeps only the first block that claims to run past the end of the file; 0 can mean "none
    // yet" because no visited block lies at offset 0. In a file of 1200 bytes, a block at 1000
    // with length 500 is recorded, and 93 samples are counted for it.
    if (c.long_block == 0 && std::uint64_t{offset} + length > file.size()) {
      c.long_block = offset;
      c.long_length = length;
    }
    c.last = offset;
    if (pages) pages->visited(offset);
  };
  // One block of every chain per round: chains that interleave are read in file order,
  // each page once, as walk_data_chain would read each chain alone.
  while (!active.empty()) {
    if (walked > most_blocks) break;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
      const Cursor cursor = active[i];
      ChainSurvey& c = chains[cursor.channel];
      // From here on the tests follow walk_data_chain's order, so a chain ends for the same reason
      // in either walk and stream_samples gives the same status.
      if (c.blocks > 0 && cursor.offset <= c.last) {
        backward.push_back(cursor.channel);
        continue;
      }
      if (!common::fits(file, cursor.offset, kBlockHeaderSize)) {
        c.end = detail::ChainEnd::beyond_end;
        continue;
      }
      const std::byte* head = file.data() + cursor.offset;
      const std::uint32_t length = common::load_u32(head);
      if (length < kBlockHeaderSize) {
        c.end = detail::ChainEnd::short_block;
        continue;
      }
      visit(c, cursor.offset, length);
      const std::uint32_t next = common::load_u32(head + 10);
      if (next == 0) {
        c.end = detail::ChainEnd::last_block;
        continue;
      }
      active[kept++] = {next, cursor.channel};
    }
    active.resize(kept);
  }
  // A chain out of file order may loop: it is walked again alone, with the loop guard.
  for (const std::size_t k : backward) {
    if (walked > most_blocks) break;
    ChainSurvey& c = chains[k];
    // Clears the partial counts of the rounds, which the new walk would otherwise add to. `walked`
    // is not reset, so blocks read twice count twice toward the limit.
    c = ChainSurvey{};
    c.first = rec.channels[k].FIRSTBLOCK;
    c.end = detail::walk_data_chain(file, c.first,
                                    [&](std::uint32_t offset, std::uint32_t length) { visit(c, offset, length); });
  }
  if (walked <= most_blocks) return true;
  // Partial surveys must not remain, since stream_samples would take their counts as complete.
  rec.chains.clear();
  return false;
}

void ChannelSampleStream::read(std::uint64_t first, std::size_t count, std::int16_t* out) {
  // at + used is the index of the next unread sample. After samples 0 to 255 it is 256, so a read
  // from 256 continues, while one from 100 restarts at the first block and skips forward.
  if (first < at + used) {
    block = first_block;
    used = 0;
    at = 0;
  }
  // Only blocks the counting walk visited are stepped to: the samples asked for lie
  // within its count, so every block before them is one of its blocks.
  while (count > 0) {
    if (block == 0) {  // past the end: nothing the contract allows, zeros rather than a wild read
      std::fill_n(out, count, std::int16_t{0});
      return;
    }
    const std::byte* head = file.data() + block;
    const std::size_t held = block_sample_count(file, block, common::load_u32(head));
    // Must come before the copy: in a used-up or empty block n would be 0 and the loop would never
    // advance.
    if (used == held) {
      at += held;
      used = 0;
      block = common::load_u32(head + 10);
      continue;
    }
    // Skips within one block per pass. With blocks of 100 samples and a start at 250, it skips
    // 100, 100 and then 50, ending with at = 200 and used = 50.
    if (at + used < first) {
      const std::uint64_t skip = std::min<std::uint64_t>(held - used, first - (at + used));
      used += static_cast<std::size_t>(skip);
      continue;
    }
    const std::size_t n = std::min(count, held - used);
    const std::byte* src = head + kBlockHeaderSize + 2 * used;
    if (shift == 0 && std::endian::native == std::endian::little)
      std::memcpy(out, src, 2 * n);  // stored as the machine holds them
    else
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(sample_at(src + 2 * i) >> shift);
    out += n;
    count -= n;
    // Moves in step with `used`, so first equals at + used again and the skip above is not taken
    // in the next block.
    first += n;
    used += n;
  }
}

std::uint64_t chain_sample_count(ByteView file, std::uint32_t first, common::PageReleaser* pages) {
  std::uint64_t total = 0;
  // walk_data_chain needs a nonzero start; an offset of 0 means there is no chain.
  if (first == 0) return 0;
  // The reason the chain ended is not looked at, so the blocks visited before a break still count.
  detail::walk_data_chain(file, first, [&](std::uint32_t offset, std::uint32_t length) {
    total += block_sample_count(file, offset, length);
    if (pages) pages->visited(offset);
  });
  return total;
}

ChannelValues rawreadvalues(ByteView file, int channel) { return rawreadvalues(opened_recording(file), channel); }

ChannelValues rawreadvalues(const OpenedRecording& rec, int channel) {
  // The stored samples and the values are in memory together: a million samples take 2 MB and 8 MB
  // at the same time.
  const ChannelSamples read = rawreadsamples(rec, channel);
  if (!read.ok()) return {{}, read.status, read.outcome};
  ChannelValues out;
  out.values.resize(read.samples.size());
  for (std::size_t i = 0; i < read.samples.size(); ++i) out.values[i] = read.value(i);
  return out;
}

std::optional<ChannelParams> rawparams(const std::filesystem::path& path, int showdevs) {
  const auto file = open_recording(path);
  if (!file) return std::nullopt;
  return rawparams(file->bytes(), showdevs);
}

// The pieces are copies, so they stay valid after the file is closed on return. A failure to open
// passes on its own outcome; failures found in the bytes get the path added here.
RawChannelData rawread(const std::filesystem::path& path, int channel) {
  const auto file = open_recording(path);
  if (!file) return {{}, ChannelReadStatus::read_failed, file.outcome};
  auto read = rawread(file->bytes(), channel);
  if (!read.ok()) read.outcome = common::in_file(std::move(read.outcome), path);
  return read;
}

ChannelValues rawreadvalues(const std::filesystem::path& path, int channel) {
  const auto file = open_recording(path);
  if (!file) return {{}, ChannelReadStatus::read_failed, file.outcome};
  auto read = rawreadvalues(file->bytes(), channel);
  if (!read.ok()) read.outcome = common::in_file(std::move(read.outcome), path);
  return read;
}

// ok shares the closing sentence with read_failed, so callers should test for ok before asking for
// a cause.
std::string channel_read_cause(ChannelReadStatus status) {
  switch (status) {
    case ChannelReadStatus::bad_channel:
      return "the channel number is beyond the channel count";
    case ChannelReadStatus::bad_version:
      return "the format code is not accepted";
    case ChannelReadStatus::no_data:
      return "it has no samples";
    case ChannelReadStatus::read_failed:
    case ChannelReadStatus::ok:
      break;
  }
  return "a header or data block cannot be read";
}

}  // namespace pravex::rawfile
