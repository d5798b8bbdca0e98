#pragma once
// The zero-phase run of one group of channels, the channels side by side in the lanes of
// vector registers.  filtfilt (signal/filtfilt.hpp) splits a recording's channels into such
// groups and hands them to threads; this file is the inner loop and its choice of
// instruction set.
//
//   LaneGroup g{sections, zi, pad, n, {a.data(), b.data()}};   // up to lanes_per_group channels of n
//   LaneScratch scratch;                                        // one per thread, reused
//   filtfilt_group(g, best_instruction_set(), 8, scratch);     // a and b filtered in place
//
// Every instruction set computes the same operations in the same order on each lane, so
// the results are identical to the last bit whichever one runs.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "signal/iir_design.hpp"

namespace pravex::signal {

enum class InstructionSet { baseline, avx2, avx512 };

// The widest set this processor runs (baseline where the build has no wider code).
InstructionSet best_instruction_set();

// The sets this processor runs, baseline first.
std::vector<InstructionSet> instruction_sets();

// Channels per group the kernels take: 8 or 4.
inline constexpr std::size_t kWideGroup = 8;
inline constexpr std::size_t kNarrowGroup = 4;

struct LaneGroup {
  std::span<const Section> sections;
  std::span<const std::array<double, 2>> zi;  // steady state of each section for an input of 1
  std::size_t pad = 0;                        // odd extension at each end, at most n - 1
  std::size_t n = 0;                          // samples of every channel of the group
  std::vector<double*> channels;              // 1 .. lanes channels, filtered in place
};

// Blocks of the signal in lane order and the forward pass's run over the end padding,
// kept between groups so a thread allocates once.
struct LaneScratch {
  std::vector<double> block;
  std::vector<double> tail;
  std::vector<double> state;
};

// `lanes` is kWideGroup or kNarrowGroup; `set` one of instruction_sets().
void filtfilt_group(const LaneGroup& group, InstructionSet set, std::size_t lanes, LaneScratch& scratch);

}  // namespace pravex::signal
