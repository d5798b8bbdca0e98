#include "signal/biquad_lanes.hpp"

#include <algorithm>
#include <utility>

namespace pravex::signal {

namespace {

// Everything below is instantiated inside the per-instruction-set entry points at the end,
// so it must be inlined there to be compiled for that set.
#define PRAVEX_LANE_INLINE inline __attribute__((always_inline))

// Each section's run over a block stays in the first cache level; a few thousand samples
// keep the cost of a block's setup out of sight.
constexpr std::size_t kBlock = 1024;

template <int W>
struct Vec {
  typedef double type __attribute__((vector_size(W * sizeof(double))));
};

// Through memcpy so that no address needs the vector's alignment.
template <class V>
PRAVEX_LANE_INLINE void load(V& v, const double* p) {
  __builtin_memcpy(&v, p, sizeof v);
}
template <class V>
PRAVEX_LANE_INLINE void store(double* p, const V& v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// One step of a butterfly transpose of W rows: rows p and p + K (p without bit K) swap
// their K-wide chunks, so that after the steps K = W/2 .. 1 row i holds column i.
template <int W, int K, bool High>
constexpr int pick(int i) {
  const int chunk = i / K, within = i % K, pair = chunk / 2, second = chunk % 2;
  return (second ? W : 0) + (pair * 2 + (High ? 1 : 0)) * K + within;
}

template <int W, int K, bool High, int... I>
PRAVEX_LANE_INLINE void exchange(typename Vec<W>::type& out, const typename Vec<W>::type& a,
                                 const typename Vec<W>::type& b, std::integer_sequence<int, I...>) {
  out = __builtin_shufflevector(a, b, pick<W, K, High>(I)...);
}

template <int W, int K>
PRAVEX_LANE_INLINE void transpose_step(typename Vec<W>::type (&r)[W]) {
  using Sequence = std::make_integer_sequence<int, W>;
#pragma GCC unroll 8
  for (int p = 0; p < W; ++p) {
    if (p & K) continue;
    const typename Vec<W>::type a = r[p], b = r[p + K];
    exchange<W, K, false>(r[p], a, b, Sequence{});
    exchange<W, K, true>(r[p + K], a, b, Sequence{});
  }
}

template <int W>
PRAVEX_LANE_INLINE void transpose(typename Vec<W>::type (&r)[W]) {
  if constexpr (W >= 8) transpose_step<W, 4>(r);
  if constexpr (W >= 4) transpose_step<W, 2>(r);
  transpose_step<W, 1>(r);
}

// Samples [from, from + count) of the group's channels into `block`, lane after lane per
// sample.  Lanes without a channel hold zeros.
template <int W, int M>
PRAVEX_LANE_INLINE void gather(double* const* ch, std::size_t used, std::size_t from, std::size_t count,
                               double* block) {
  using V = typename Vec<W>::type;
  constexpr std::size_t L = W * M;
  std::size_t i = 0;
  if (used == L) {
    for (; i + W <= count; i += W) {
#pragma GCC unroll 8
      for (int m = 0; m < M; ++m) {
        V r[W];
#pragma GCC unroll 8
        for (int j = 0; j < W; ++j) load(r[j], ch[m * W + j] + from + i);
        transpose<W>(r);
#pragma GCC unroll 8
        for (int j = 0; j < W; ++j) store(block + (i + j) * L + m * W, r[j]);
      }
    }
  }
  for (; i < count; ++i)
    for (std::size_t l = 0; l < L; ++l) block[i * L + l] = l < used ? ch[l][from + i] : 0.0;
}

template <int W, int M>
PRAVEX_LANE_INLINE void scatter(const double* block, std::size_t from, std::size_t count, double* const* ch,
                                std::size_t used) {
  using V = typename Vec<W>::type;
  constexpr std::size_t L = W * M;
  std::size_t i = 0;
  if (used == L) {
    for (; i + W <= count; i += W) {
#pragma GCC unroll 8
      for (int m = 0; m < M; ++m) {
        V r[W];
#pragma GCC unroll 8
        for (int j = 0; j < W; ++j) load(r[j], block + (i + j) * L + m * W);
        transpose<W>(r);
#pragma GCC unroll 8
        for (int j = 0; j < W; ++j) store(ch[m * W + j] + from + i, r[j]);
      }
    }
  }
  for (; i < count; ++i)
    for (std::size_t l = 0; l < used; ++l) ch[l][from + i] = block[i * L + l];
}

// Sections [0, N) over `count` samples of a block, in the transposed direct form
// (scipy.signal.sosfilt's), their state carried in `state` from block to block: per
// section the two delays of every lane.  The loops over sections and vectors are unrolled
// so that the delays live in registers.
template <int W, int M, int N, bool Backward>
PRAVEX_LANE_INLINE void sweep(const Section* sos, double* state, double* block, std::size_t count) {
  using V = typename Vec<W>::type;
  constexpr std::size_t L = W * M;
  V b0[N], b1[N], b2[N], a1[N], a2[N], z0[N][M], z1[N][M];
#pragma GCC unroll 8
  for (int s = 0; s < N; ++s) {
    // A scalar in vector arithmetic stands for itself in every lane.
    b0[s] = V{} + sos[s][0];
    b1[s] = V{} + sos[s][1];
    b2[s] = V{} + sos[s][2];
    a1[s] = V{} + sos[s][4];
    a2[s] = V{} + sos[s][5];
#pragma GCC unroll 8
    for (int m = 0; m < M; ++m) {
      load(z0[s][m], state + (2 * s) * L + m * W);
      load(z1[s][m], state + (2 * s + 1) * L + m * W);
    }
  }
  for (std::size_t k = 0; k < count; ++k) {
    double* at = block + (Backward ? count - 1 - k : k) * L;
#pragma GCC unroll 8
    for (int m = 0; m < M; ++m) {
      V v;
      load(v, at + m * W);
#pragma GCC unroll 8
      for (int s = 0; s < N; ++s) {
        const V y = b0[s] * v + z0[s][m];
        z0[s][m] = b1[s] * v - a1[s] * y + z1[s][m];
        z1[s][m] = b2[s] * v - a2[s] * y;
        v = y;
      }
      store(at + m * W, v);
    }
  }
#pragma GCC unroll 8
  for (int s = 0; s < N; ++s) {
#pragma GCC unroll 8
    for (int m = 0; m < M; ++m) {
      store(state + (2 * s) * L + m * W, z0[s][m]);
      store(state + (2 * s + 1) * L + m * W, z1[s][m]);
    }
  }
}

// The whole cascade over one block, four sections at a time: running a cascade a few
// sections at a time over a block computes exactly what running it sample by sample does.
template <int W, int M, bool Backward>
PRAVEX_LANE_INLINE void run_block(std::span<const Section> sos, double* state, double* block, std::size_t count) {
  constexpr std::size_t L = W * M;
  for (std::size_t first = 0; first < sos.size(); first += 4) {
    const Section* s = sos.data() + first;
    double* z = state + first * 2 * L;
    switch (std::min<std::size_t>(4, sos.size() - first)) {
      case 1:
        sweep<W, M, 1, Backward>(s, z, block, count);
        break;
      case 2:
        sweep<W, M, 2, Backward>(s, z, block, count);
        break;
      case 3:
        sweep<W, M, 3, Backward>(s, z, block, count);
        break;
      default:
        sweep<W, M, 4, Backward>(s, z, block, count);
        break;
    }
  }
}

// Every section starts from its steady state for the first value the pass meets (not for
// its own first input): what sosfiltfilt does.
PRAVEX_LANE_INLINE void start_state(const LaneGroup& g, std::size_t lanes, const double* start, double* state) {
  for (std::size_t s = 0; s < g.sections.size(); ++s)
    for (std::size_t l = 0; l < lanes; ++l) {
      state[(2 * s) * lanes + l] = g.zi[s][0] * start[l];
      state[(2 * s + 1) * lanes + l] = g.zi[s][1] * start[l];
    }
}

// Forward over the odd extension before the signal (outputs unused: the backward pass
// ends at the signal's first sample), the signal and the extension after it (outputs kept
// in the tail, where the backward pass begins); then backward over the tail and the signal.
template <int W, int M>
PRAVEX_LANE_INLINE void run_group(const LaneGroup& g, LaneScratch& scratch) {
  constexpr std::size_t L = W * M;
  const std::size_t n = g.n, pad = g.pad, used = g.channels.size();
  double* const* ch = g.channels.data();
  scratch.block.resize(kBlock * L);
  scratch.tail.resize(pad * L);
  scratch.state.resize(g.sections.size() * 2 * L);
  double* block = scratch.block.data();
  double* tail = scratch.tail.data();
  double* state = scratch.state.data();
  double start[L];

  // The extension after the signal is taken before the forward pass overwrites the signal.
  for (std::size_t j = 0; j < pad; ++j)
    for (std::size_t l = 0; l < L; ++l) tail[j * L + l] = l < used ? 2 * ch[l][n - 1] - ch[l][n - 2 - j] : 0.0;
  for (std::size_t l = 0; l < L; ++l) start[l] = l < used ? 2 * ch[l][0] - ch[l][pad] : 0.0;
  start_state(g, L, start, state);
  for (std::size_t j0 = 0; j0 < pad; j0 += kBlock) {
    const std::size_t count = std::min(kBlock, pad - j0);
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t l = 0; l < L; ++l) block[i * L + l] = l < used ? 2 * ch[l][0] - ch[l][pad - j0 - i] : 0.0;
    run_block<W, M, false>(g.sections, state, block, count);
  }
  for (std::size_t from = 0; from < n; from += kBlock) {
    const std::size_t count = std::min(kBlock, n - from);
    gather<W, M>(ch, used, from, count, block);
    run_block<W, M, false>(g.sections, state, block, count);
    scatter<W, M>(block, from, count, ch, used);
  }
  for (std::size_t j0 = 0; j0 < pad; j0 += kBlock)
    run_block<W, M, false>(g.sections, state, tail + j0 * L, std::min(kBlock, pad - j0));

  for (std::size_t l = 0; l < L; ++l) start[l] = pad > 0 ? tail[(pad - 1) * L + l] : l < used ? ch[l][n - 1] : 0.0;
  start_state(g, L, start, state);
  for (std::size_t end = pad; end > 0;) {
    const std::size_t count = std::min(kBlock, end);
    end -= count;
    run_block<W, M, true>(g.sections, state, tail + end * L, count);
  }
  for (std::size_t end = n; end > 0;) {
    const std::size_t count = std::min(kBlock, end);
    end -= count;
    gather<W, M>(ch, used, end, count, block);
    run_block<W, M, true>(g.sections, state, block, count);
    scatter<W, M>(block, end, count, ch, used);
  }
}

using GroupFn = void (*)(const LaneGroup&, LaneScratch&);

// Two doubles a vector everywhere vectors exist (SSE2 is part of x86-64).
void baseline_wide(const LaneGroup& g, LaneScratch& s) { run_group<2, 4>(g, s); }
void baseline_narrow(const LaneGroup& g, LaneScratch& s) { run_group<2, 2>(g, s); }

// Not on Windows: GCC there keeps the stack aligned to 16 bytes only, yet spills 32- and
// 64-byte vectors with aligned moves (GCC bug 54412), which would fault at random.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define PRAVEX_WIDE_CODE 1
__attribute__((target("avx2"))) void avx2_wide(const LaneGroup& g, LaneScratch& s) { run_group<4, 2>(g, s); }
__attribute__((target("avx2"))) void avx2_narrow(const LaneGroup& g, LaneScratch& s) { run_group<4, 1>(g, s); }
__attribute__((target("avx512f"))) void avx512_wide(const LaneGroup& g, LaneScratch& s) { run_group<8, 1>(g, s); }
#endif

GroupFn kernel(InstructionSet set, std::size_t lanes) {
  const bool wide = lanes == kWideGroup;
  switch (set) {
#ifdef PRAVEX_WIDE_CODE
    case InstructionSet::avx512:
      return wide ? avx512_wide : avx2_narrow;
    case InstructionSet::avx2:
      return wide ? avx2_wide : avx2_narrow;
#endif
    default:
      return wide ? baseline_wide : baseline_narrow;
  }
}

}  // namespace

std::vector<InstructionSet> instruction_sets() {
  std::vector<InstructionSet> sets{InstructionSet::baseline};
#ifdef PRAVEX_WIDE_CODE
  // libgcc's test also asks the system whether it saves the wide registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) sets.push_back(InstructionSet::avx2);
  if (__builtin_cpu_supports("avx512f")) sets.push_back(InstructionSet::avx512);
#endif
  return sets;
}

InstructionSet best_instruction_set() {
  static const InstructionSet best = instruction_sets().back();
  return best;
}

void filtfilt_group(const LaneGroup& group, InstructionSet set, std::size_t lanes, LaneScratch& scratch) {
  if (group.n == 0 || group.channels.empty()) return;
  kernel(set, lanes)(group, scratch);
}

}  // namespace pravex::signal
