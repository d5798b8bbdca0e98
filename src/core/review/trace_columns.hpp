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
// The values or samples are viewed, not copied: they must outlive the columns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
  TraceColumns(std::span<const std::int16_t> samples, double scale);

  std::size_t size() const { return doubles_.empty() ? samples_.size() : doubles_.size(); }
  double value(std::size_t i) const {
    return doubles_.empty() ? static_cast<double>(samples_[i]) * scale_ : doubles_[i];
  }

  // Points for the view [first, last] drawn over `pixels` columns, in x order.  When a
  // column holds fewer than three samples, the samples themselves (with one more on each
  // side, so the line runs to the edges); otherwise a minimum and a maximum per column.
  // Non-finite samples are left out of minima and maxima.
  void points(double first, double last, int pixels, std::vector<TracePoint>& out) const;

  // Lowest and highest finite value of samples [begin, end); +inf / -inf when none.
  void min_max(std::size_t begin, std::size_t end, double& lo, double& hi) const;

 private:
  struct Level {
    std::vector<float> lo;
    std::vector<float> hi;
  };
  void build();

  std::span<const double> doubles_;
  std::span<const std::int16_t> samples_;
  double scale_ = 1.0;
  // Leaf blocks of 16 samples keep the pyramid (two floats a block, halving upwards) at
  // half the size of the stored samples; the few samples at the ends of a range are read
  // directly.
  static constexpr std::size_t kLeaf = 16;
  std::vector<Level> levels_;  // levels_[k] has blocks of kLeaf * 2^k samples
};

}  // namespace pravex::review
