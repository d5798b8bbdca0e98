/*
 * Builds the block index that finds one channel's samples, either in a recording's bytes or in a
 * private copy, and unpacks ranges of them.
 */
#include "review/stored_samples.hpp"

namespace pravex::review {

StoredSamples::StoredSamples(common::ByteView file, rawfile::ChannelBlocks where)
    : base_(file.data()), blocks_(std::move(where.blocks)), total_(where.total), shift_(where.shift) {
  if (blocks_.empty()) return;
  const std::uint32_t per = blocks_.front().count;
  // Counts 512, 512, 100 pass, so sample 1030 is found by division in block 2 at 6; counts 512,
  // 100, 512 fail and get firsts_ 0, 512, 612.
  const bool even = std::all_of(blocks_.begin(), blocks_.end() - 1, [&](const auto& b) { return b.count == per; }) &&
                    blocks_.back().count <= per;
  if (even) {
    per_block_ = per;
    return;
  }
  firsts_.reserve(blocks_.size());
  std::size_t first = 0;
  for (const rawfile::SampleBlock& b : blocks_) {
    firsts_.push_back(first);
    first += b.count;
  }
}

StoredSamples StoredSamples::copy_of(std::span<const std::int16_t> samples) {
  StoredSamples s;
  s.own_.reserve(2 * samples.size());
  for (const std::int16_t v : samples) {
    const auto u = static_cast<std::uint16_t>(v);
    s.own_.push_back(static_cast<std::byte>(u & 0xff));
    s.own_.push_back(static_cast<std::byte>(u >> 8));
  }
  // Moving the value hands over own_'s heap buffer unchanged, so base_ still points into it.
  s.base_ = s.own_.data();
  s.total_ = samples.size();
  constexpr std::size_t kMost = std::size_t{1} << 30;  // a block's count is 32 bits
  for (std::size_t at = 0; at < samples.size(); at += kMost)
    s.blocks_.push_back({2 * at, static_cast<std::uint32_t>(std::min(kMost, samples.size() - at))});
  if (!s.blocks_.empty()) s.per_block_ = s.blocks_.front().count;
  return s;
}

// A range running past the last sample is cut there, leaving the rest of `out` unwritten.
void StoredSamples::copy(std::size_t begin, std::size_t end, std::int16_t* out) const {
  for_each_run(begin, end, [&](const std::byte* p, std::size_t n) {
    // The shift acts on the signed sample and keeps its sign: -16 >> 3 gives -2.
    for (std::size_t k = 0; k < n; ++k) *out++ = static_cast<std::int16_t>(load_sample(p + 2 * k) >> shift_);
  });
}

}  // namespace pravex::review
