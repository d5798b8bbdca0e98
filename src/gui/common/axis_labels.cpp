#include "gui/common/axis_labels.hpp"

#include <algorithm>

namespace pravex::gui {

std::vector<AxisLabel> axis_labels(const std::vector<AxisTick>& ticks, double left, double right,
                                   const QFontMetrics& metrics, double top) {
  std::vector<AxisLabel> labels;
  double taken = left - 8;  // right end of the last text placed
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const AxisTick& tick = ticks[i];
    const double w = metrics.horizontalAdvance(tick.text) + 2;
    if (w > right - left) continue;
    const double at = std::clamp(tick.x - w / 2, left, right - w);
    if (at < taken + 4) {
      // The end of the axis says more than the text before it: it takes that one's place.
      const bool last = i + 1 == ticks.size();
      if (!last || labels.size() < 2 || at < labels[labels.size() - 2].box.right() + 4) continue;
      labels.pop_back();
    }
    labels.push_back({tick.text, QRectF(at, top, w, metrics.height())});
    taken = at + w;
  }
  return labels;
}

}  // namespace pravex::gui
