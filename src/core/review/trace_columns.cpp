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

// The lowest and highest of n stored samples side by side.
template <int Shift>
void sample_range(const std::byte* p, std::size_t n, int& lo, int& hi) {
  for (std::size_t k = 0; k < n; ++k) {
    const int v = load_sample(p + 2 * k) >> Shift;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

void stored_range(const std::byte* p, std::size_t n, int shift, int& lo, int& hi) {
  if (shift == 0)
    sample_range<0>(p, n, lo, hi);
  else
    sample_range<3>(p, n, lo, hi);
}

}  // namespace

TraceColumns::TraceColumns(std::span<const double> values) : doubles_(values) { build_all(); }

TraceColumns::TraceColumns(const StoredSamples& samples, double scale) : samples_(&samples), scale_(scale) {
  build_all();
}

TraceColumns::TraceColumns(const StoredSamples& samples, double scale, Later) : samples_(&samples), scale_(scale) {
  allocate();
}

void TraceColumns::allocate() {
  const std::size_t n = size();
  const std::size_t stretches = stretch_count();
  built_ = std::make_unique<std::atomic<bool>[]>(stretches);
  built_count_ = std::make_unique<std::atomic<std::size_t>>(0);
  if (n == 0) return;
  for (std::size_t k = 0; k <= kStretchLevels; ++k) {
    const std::size_t block = kLeaf << k;
    Level level;
    level.size = (n + block - 1) / block;
    // Not value-initialised: every entry is written once by its stretch's build.
    level.lo.reset(new float[level.size]);
    level.hi.reset(new float[level.size]);
    levels_.push_back(std::move(level));
    if (levels_.back().size == 1) break;
  }
}

void TraceColumns::build_all() {
  allocate();
  for (std::size_t k = 0; k < stretch_count(); ++k) build_stretch(k);
}

void TraceColumns::build_stretch(std::size_t k) {
  const std::size_t n = size();
  const std::size_t from = k * kStretch;
  const std::size_t to = std::min(n, from + kStretch);
  if (from >= to || levels_.empty() || stretch_built(k)) return;
  Level& leaves = levels_.front();
  std::size_t leaf = from / kLeaf;
  if (samples_ == nullptr) {
    for (std::size_t at = from; at < to; at += kLeaf, ++leaf) {
      float lo = kNoLow, hi = kNoHigh;
      for (std::size_t i = at; i < std::min(to, at + kLeaf); ++i) {
        lo = std::min(lo, low_of(doubles_[i]));
        hi = std::max(hi, high_of(doubles_[i]));
      }
      leaves.lo[leaf] = lo;
      leaves.hi[leaf] = hi;
    }
  } else {
    // Integer extremes first, scaled once per leaf: a negative scale turns the lowest
    // sample into the highest value, and a non-finite value counts as none.
    int lo = 32767, hi = -32768;
    std::size_t filled = 0;
    const auto put = [&] {
      float l = kNoLow, h = kNoHigh;
      for (const double v : {lo * scale_, hi * scale_}) {
        l = std::min(l, low_of(v));
        h = std::max(h, high_of(v));
      }
      leaves.lo[leaf] = l;
      leaves.hi[leaf] = h;
      ++leaf;
      lo = 32767;
      hi = -32768;
      filled = 0;
    };
    const int shift = samples_->shift();
    samples_->for_each_run(from, to, [&](const std::byte* p, std::size_t count) {
      while (count > 0) {
        const std::size_t take = std::min(count, kLeaf - filled);
        stored_range(p, take, shift, lo, hi);
        p += 2 * take;
        count -= take;
        filled += take;
        if (filled == kLeaf) put();
      }
    });
    if (filled > 0) put();
  }
  for (std::size_t l = 1; l < levels_.size(); ++l) {
    const Level& below = levels_[l - 1];
    Level& up = levels_[l];
    const std::size_t first = from / (kLeaf << l);
    const std::size_t last = std::min(up.size, (to + (kLeaf << l) - 1) / (kLeaf << l));
    for (std::size_t i = first; i < last; ++i) {
      const std::size_t j = std::min(2 * i + 1, below.size - 1);
      up.lo[i] = std::min(below.lo[2 * i], below.lo[j]);
      up.hi[i] = std::max(below.hi[2 * i], below.hi[j]);
    }
  }
  built_[k].store(true, std::memory_order_release);
  built_count_->fetch_add(1, std::memory_order_acq_rel);
}

std::size_t TraceColumns::built_prefix() const {
  std::size_t k = 0;
  while (k < stretch_count() && stretch_built(k)) ++k;
  return std::min(size(), k * kStretch);
}

void TraceColumns::scan(std::size_t begin, std::size_t end, double& lo, double& hi) const {
  // Rounded as the levels hold them, so that a range gives one answer whichever way it
  // is read: a page drawn while the pyramid grows is the page drawn after.
  if (samples_ == nullptr) {
    for (std::size_t i = begin; i < end; ++i) {
      lo = std::min(lo, static_cast<double>(low_of(doubles_[i])));
      hi = std::max(hi, static_cast<double>(high_of(doubles_[i])));
    }
    return;
  }
  int low = 32767, high = -32768;
  const int shift = samples_->shift();
  samples_->for_each_run(begin, end, [&](const std::byte* p, std::size_t n) { stored_range(p, n, shift, low, high); });
  if (low > high) return;
  for (const double v : {low * scale_, high * scale_}) {
    lo = std::min(lo, static_cast<double>(low_of(v)));
    hi = std::max(hi, static_cast<double>(high_of(v)));
  }
}

void TraceColumns::pyramid_min_max(std::size_t begin, std::size_t end, double& lo, double& hi) const {
  auto take = [&](double l, double h) {
    lo = std::min(lo, l);
    hi = std::max(hi, h);
  };
  // The samples outside whole leaf blocks are read as they are; the whole blocks between
  // come from the levels, bottom-up: an odd end at a level is taken by itself, the even
  // rest moves one level up.  Inside one stretch the climb ends at its top level.
  std::size_t a = (begin + kLeaf - 1) / kLeaf;
  std::size_t b = end / kLeaf;
  if (a >= b) {
    scan(begin, end, lo, hi);
    return;
  }
  scan(begin, a * kLeaf, lo, hi);
  scan(b * kLeaf, end, lo, hi);
  for (const Level& level : levels_) {
    if (a >= b) break;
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

void TraceColumns::min_max(std::size_t begin, std::size_t end, double& lo, double& hi) const {
  lo = std::numeric_limits<double>::infinity();
  hi = -std::numeric_limits<double>::infinity();
  end = std::min(end, size());
  // Each stretch from its pyramid once built, else from its samples: the same answer
  // either way (see scan), so a page drawn while the pyramid grows needs no second look.
  while (begin < end) {
    const std::size_t k = begin / kStretch;
    const std::size_t stop = std::min(end, (k + 1) * kStretch);
    if (stretch_built(k))
      pyramid_min_max(begin, stop, lo, hi);
    else
      scan(begin, stop, lo, hi);
    begin = stop;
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
