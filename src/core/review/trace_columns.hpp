#pragma once
// Min/max decimation of one trace for drawing: whatever stretch of the recording is in
// view, the trace is drawn from at most two points per pixel column (the lowest and the
// highest value in the samples under that column), so the cost of a redraw follows the
// width of the graph, not the length of the recording.  A pyramid of block minima and
// maxima (each level halving the one below) answers a column in O(log n).
//
//   TraceColumns columns(values);                  // once per trace (physical values)
//   TraceColumns columns(samples, scale);          // or stored samples and their scale
//   columns.points(first, last, pixels, out);      // per view change
//
// A long trace's pyramid can be built later, stretch by stretch, on other threads, while
// the columns are drawn from (a stretch not yet built is read from its samples):
//
//   TraceColumns columns(samples, scale, TraceColumns::later);
//   for (std::size_t k = 0; k < columns.stretch_count(); ++k) columns.build_stretch(k);  // any threads
//
// The values or samples are viewed, not copied: they must outlive the columns.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "review/stored_samples.hpp"

namespace pravex::review {

struct TracePoint {
  double x;      // sample position
  double value;  // physical value; NaN where a column holds no finite sample
};

class TraceColumns {
 public:
  TraceColumns() = default;
  explicit TraceColumns(std::span<const double> values);
  // Values are sample * scale, computed where they are read: a whole recording is held as
  // its 16-bit samples, a quarter of the size of its values.
  TraceColumns(const StoredSamples& samples, double scale);
  enum Later { later };
  // The same without building: build_stretch() does it, stretch by stretch.
  TraceColumns(const StoredSamples& samples, double scale, Later);
  TraceColumns(TraceColumns&&) noexcept = default;
  TraceColumns& operator=(TraceColumns&&) noexcept = default;

  std::size_t size() const { return doubles_.empty() ? (samples_ ? samples_->size() : 0) : doubles_.size(); }
  double value(std::size_t i) const {
    return doubles_.empty() ? static_cast<double>((*samples_)[i]) * scale_ : doubles_[i];
  }

  // Points for the view [first, last] drawn over `pixels` columns, in x order.  When a
  // column holds fewer than three samples, the samples themselves (with one more on each
  // side, so the line runs to the edges); otherwise a minimum and a maximum per column.
  // Non-finite samples are left out of minima and maxima.
  void points(double first, double last, int pixels, std::vector<TracePoint>& out) const;

  // Lowest and highest finite value of samples [begin, end), rounded to float (the
  // pyramid's precision, whether or not the stretch is built yet); +inf / -inf when none.
  void min_max(std::size_t begin, std::size_t end, double& lo, double& hi) const;

  // The pyramid in stretches of kStretch samples, each built once by build_stretch (from
  // any thread, each stretch by one); a stretch is used by readers once it is built.
  static constexpr std::size_t kLeaf = 16;
  static constexpr std::size_t kStretchLevels = 12;
  static constexpr std::size_t kStretch = kLeaf << kStretchLevels;  // 65,536 samples
  std::size_t stretch_count() const { return (size() + kStretch - 1) / kStretch; }
  void build_stretch(std::size_t k);
  bool stretch_built(std::size_t k) const { return built_ && built_[k].load(std::memory_order_acquire); }
  std::size_t stretches_built() const { return built_count_ ? built_count_->load(std::memory_order_acquire) : 0; }
  bool complete() const { return stretches_built() == stretch_count(); }
  // The samples from the start whose stretches are all built.
  std::size_t built_prefix() const;

 private:
  // Leaf blocks of 16 samples keep the pyramid (two floats a block, halving upwards) at
  // half the size of the stored samples; the few samples at the ends of a range are read
  // directly.  Levels stop at a stretch: a range over many stretches takes each one's top.
  struct Level {
    std::unique_ptr<float[]> lo;  // filled stretch by stretch, never cleared first
    std::unique_ptr<float[]> hi;
    std::size_t size = 0;
  };
  void allocate();
  void build_all();
  // Lowest and highest of [begin, end), inside one built stretch, from the levels.
  void pyramid_min_max(std::size_t begin, std::size_t end, double& lo, double& hi) const;
  void scan(std::size_t begin, std::size_t end, double& lo, double& hi) const;

  std::span<const double> doubles_;
  const StoredSamples* samples_ = nullptr;
  double scale_ = 1.0;
  std::vector<Level> levels_;  // levels_[k] has blocks of kLeaf * 2^k samples
  std::unique_ptr<std::atomic<bool>[]> built_;
  std::unique_ptr<std::atomic<std::size_t>> built_count_;
};

}  // namespace pravex::review
