#pragma once
// One channel's stored samples read where they lie: in the recording's bytes, block by
// block, without a copy of their own.  A review of a day-long recording holds its samples
// once (in the file's pages), and the first page can be drawn before anything else has
// been read.
//
//   StoredSamples s(file->bytes(), rawfile::rawsampleblocks(file->bytes(), ch));
//   s[i];                                           // the sample as stored (rescale rule applied)
//   s.for_each_run(a, b, [](const std::byte* p, std::size_t n) { ... });  // load_sample(p + 2 k)
//   StoredSamples::copy_of(samples);                // a test's samples, held by the value itself
//
// The bytes viewed must outlive the value (a recording keeps its file open for as long).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/bytes.hpp"
#include "rawfile/channel_data.hpp"

namespace pravex::review {

// A stored sample: 16 bits, little-endian, at any byte position.
inline std::int16_t load_sample(const std::byte* p) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | (std::to_integer<unsigned>(p[1]) << 8)));
}

class StoredSamples {
 public:
  StoredSamples() = default;
  StoredSamples(StoredSamples&&) noexcept = default;
  StoredSamples& operator=(StoredSamples&&) noexcept = default;
  StoredSamples(const StoredSamples&) = delete;  // a copy_of value would view the other's bytes
  StoredSamples& operator=(const StoredSamples&) = delete;
  // `where` from rawsampleblocks over the same bytes.
  StoredSamples(common::ByteView file, rawfile::ChannelBlocks where);
  static StoredSamples copy_of(std::span<const std::int16_t> samples);

  std::size_t size() const { return total_; }
  bool empty() const { return total_ == 0; }
  // Applied to each sample as read: 3 under the rescale rule, else 0.
  int shift() const { return shift_; }
  std::int16_t operator[](std::size_t i) const {
    const std::size_t b = block_of(i);
    return static_cast<std::int16_t>(load_sample(base_ + blocks_[b].offset + 2 * (i - first_of(b))) >> shift_);
  }

  // Calls fn(first byte, samples) for the stretches of samples [begin, end) in order; the
  // samples of a stretch lie side by side (load_sample, then >> shift()).
  template <typename Fn>
  void for_each_run(std::size_t begin, std::size_t end, Fn&& fn) const {
    end = std::min(end, total_);
    if (begin >= end) return;
    for (std::size_t b = block_of(begin); begin < end; ++b) {
      const std::size_t first = first_of(b);
      const std::size_t stop = std::min<std::size_t>(end, first + blocks_[b].count);
      fn(base_ + blocks_[b].offset + 2 * (begin - first), stop - begin);
      begin = stop;
    }
  }

  // Samples [begin, end) into `out` (which holds end - begin of them).
  void copy(std::size_t begin, std::size_t end, std::int16_t* out) const;

 private:
  std::size_t block_of(std::size_t i) const {
    if (per_block_ != 0) return i / per_block_;
    return static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), i) - firsts_.begin()) - 1;
  }
  std::size_t first_of(std::size_t b) const { return per_block_ != 0 ? b * per_block_ : firsts_[b]; }

  const std::byte* base_ = nullptr;
  std::vector<rawfile::SampleBlock> blocks_;
  // Blocks of one size but the last (as recordings are written) are found by division;
  // others by the first sample of each block.
  std::size_t per_block_ = 0;
  std::vector<std::size_t> firsts_;
  std::size_t total_ = 0;
  int shift_ = 0;
  std::vector<std::byte> own_;  // the bytes of copy_of
};

}  // namespace pravex::review
