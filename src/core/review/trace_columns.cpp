/*
 * Reduces a trace to the points needed to draw it at a given pixel width. Both value constructors
 * run build, which stores the extremes of 16-sample blocks and then halves the block count level
 * by level until one block is left. points copies the samples when zoomed in and otherwise asks
 * min_max for the extremes of each column, which combines stored blocks with directly read samples
 * at the ends. The levels are not updated later, so the viewed samples must not change after
 * construction.
 */
#include "review/trace_columns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pravex::review {

namespace {

// Starting values that any finite sample replaces. low_of and high_of return them for non-finite
// samples, which therefore leave a block's extremes alone.
constexpr float kNoLow = std::numeric_limits<float>::infinity();
constexpr float kNoHigh = -std::numeric_limits<float>::infinity();

// Float keeps the pyramid at half the size; values beyond its range become infinities,
// which only matters for drawing, where they are held off the page anyway.
float low_of(double v) { return std::isfinite(v) ? static_cast<float>(v) : kNoLow; }
float high_of(double v) { return std::isfinite(v) ? static_cast<float>(v) : kNoHigh; }

}  // namespace

TraceColumns::TraceColumns(std::span<const double> values) : doubles_(values) { build(); }

TraceColumns::TraceColumns(std::span<const std::int16_t> samples, double scale) : samples_(samples), scale_(scale) {
  build();
}

void TraceColumns::build() {
  const std::size_t n = size();
  // No levels are stored for fewer than two samples; min_max then reads directly.
  if (n < 2) return;
  Level first;
  // Rounded up so that a partial last block counts: 100 samples give 7 blocks, and the levels
  // above have 4, 2 and 1.
  const std::size_t blocks = (n + kLeaf - 1) / kLeaf;
  first.lo.resize(blocks);
  first.hi.resize(blocks);
  for (std::size_t i = 0; i < blocks; ++i) {
    float lo = kNoLow, hi = kNoHigh;
    for (std::size_t k = i * kLeaf; k < std::min(n, (i + 1) * kLeaf); ++k) {
      const double v = value(k);
      lo = std::min(lo, low_of(v));
      hi = std::max(hi, high_of(v));
    }
    first.lo[i] = lo;
    first.hi[i] = hi;
  }
  levels_.push_back(std::move(first));
  while (levels_.back().lo.size() > 1) {
    // This reference ends with the push_back below, which may reallocate levels_; the new level is
    // therefore completed first.
    const Level& below = levels_.back();
    const std::size_t m = below.lo.size();
    Level up;
    up.lo.resize((m + 1) / 2);
    up.hi.resize((m + 1) / 2);
    for (std::size_t i = 0; i < up.lo.size(); ++i) {
      // With an odd count the last block is paired with itself: for m = 7 and i = 3, both indexes
      // are 6.
      const std::size_t j = std::min(2 * i + 1, m - 1);
      up.lo[i] = std::min(below.lo[2 * i], below.lo[j]);
      up.hi[i] = std::max(below.hi[2 * i], below.hi[j]);
    }
    levels_.push_back(std::move(up));
  }
}

void TraceColumns::min_max(std::size_t begin, std::size_t end, double& lo, double& hi) const {
  lo = std::numeric_limits<double>::infinity();
  hi = -std::numeric_limits<double>::infinity();
  end = std::min(end, size());
  if (begin >= end) return;
  auto take = [&](double l, double h) {
    lo = std::min(lo, l);
    hi = std::max(hi, h);
  };
  auto scan = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const double v = value(i);
      if (std::isfinite(v)) take(v, v);
    }
  };
  // The samples outside whole leaf blocks are read as they are; the whole blocks between
  // come from the levels, bottom-up: an odd end at a level is taken by itself, the even
  // rest moves one level up.
  std::size_t a = (begin + kLeaf - 1) / kLeaf;
  std::size_t b = end / kLeaf;
  // A range such as 3 to 10 holds no whole block (a = 1, b = 0), and the two end scans would run
  // outside it.
  if (a >= b || levels_.empty()) {
    scan(begin, end);
    return;
  }
  scan(begin, a * kLeaf);
  scan(b * kLeaf, end);
  for (const Level& level : levels_) {
    if (a >= b) break;
    // For samples 10 to 99, a = 1 and b = 6: this level gives block 1, the next gives its blocks 1
    // and 2, together covering samples 16 to 95.
    if (a & 1) {
      take(level.lo[a], level.hi[a]);
      ++a;
    }
    if (b & 1 && a < b) {
      --b;
      take(level.lo[b], level.hi[b]);
    }
    a /= 2;
    b /= 2;
  }
}

void TraceColumns::points(double first, double last, int pixels, std::vector<TracePoint>& out) const {
  out.clear();
  const std::size_t n = size();
  // The negated comparison also rejects NaN limits.
  if (n == 0 || !(last >= first) || !std::isfinite(first) || !std::isfinite(last)) return;
  if (pixels < 1) pixels = 1;
  const double per_column = (last - first) / pixels;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (per_column < 3.0) {
    const double from = std::max(0.0, std::floor(first) - 1.0);
    const double to = std::min(static_cast<double>(n - 1), std::ceil(last) + 1.0);
    // True when the view lies wholly beside the data.
    if (from > to) return;
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    out.reserve(b - a + 1);
    for (std::size_t i = a; i <= b; ++i) {
      const double v = value(i);
      out.push_back({static_cast<double>(i), std::isfinite(v) ? v : nan});
    }
    return;
  }
  out.reserve(2 * static_cast<std::size_t>(pixels) + 2);
  const double end = static_cast<double>(n);
  for (int c = 0; c < pixels; ++c) {
    const double x0 = first + per_column * c;
    if (x0 >= end) break;
    const double x1 = std::min(end, first + per_column * (c + 1));
    if (x1 <= 0) continue;
    const auto a = static_cast<std::size_t>(std::max(0.0, std::floor(x0)));
    // Rounding outward skips no sample, though neighbours may share one: at 3.5 samples per
    // column, sample 3 falls in both of the first two.
    const auto b = static_cast<std::size_t>(std::ceil(x1));
    double lo = 0, hi = 0;
    min_max(a, b, lo, hi);
    if (lo > hi) {
      out.push_back({x0, nan});
      continue;
    }
    // Both points share one x, so the column is drawn as a vertical stroke.
    out.push_back({x0, lo});
    out.push_back({x0, hi});
  }
}

}  // namespace pravex::review
