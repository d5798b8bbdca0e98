#include "common/label_rows.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

namespace pravex::common {

namespace {

constexpr double kNothing = -std::numeric_limits<double>::infinity();

// Left edge of a label of `width` wanting `anchor`: as near the anchor as the right end allows.
double left_edge(double anchor, double width, const LabelArea& area) {
  return std::max(area.left, std::min(anchor, area.right - width));
}

}  // namespace

std::vector<PlacedLabel> place_labels(std::span<const double> anchors, const LabelWidth& width, const LabelArea& area) {
  std::vector<std::size_t> order(anchors.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return anchors[a] < anchors[b]; });

  const std::size_t rows = std::max<std::size_t>(area.rows, 1);
  std::vector<double> row_end(rows, kNothing);
  std::vector<PlacedLabel> placed;
  // The end of the label before each placed one in its row: what a grown label must clear.
  std::vector<double> before;

  // Makes the last label drawn stand for `more` as well; when it no longer fits with its
  // count, it is given up too and the one drawn before it takes them all.
  auto stand_for = [&](std::vector<std::size_t> more) {
    while (!placed.empty()) {
      PlacedLabel& last = placed.back();
      std::vector<std::size_t> all = last.hidden;
      all.insert(all.end(), more.begin(), more.end());
      const double w = width(last.label, all.size());
      const double x = left_edge(anchors[last.label], w, area);
      if (x >= before.back() + area.gap) {
        last.hidden = std::move(all);
        last.x = x;
        last.width = w;
        row_end[last.row] = x + w;
        return;
      }
      more.insert(more.begin(), last.label);
      more.insert(more.begin() + 1, last.hidden.begin(), last.hidden.end());
      row_end[last.row] = before.back();
      placed.pop_back();
      before.pop_back();
    }
    // Nothing drawn before: the first of them is drawn alone in the first row, standing for the rest.
    std::sort(more.begin(), more.end(), [&](std::size_t a, std::size_t b) {
      return anchors[a] < anchors[b] || (anchors[a] == anchors[b] && a < b);
    });
    PlacedLabel first{more.front(), std::vector<std::size_t>(more.begin() + 1, more.end()), 0, 0, 0};
    first.width = width(first.label, first.hidden.size());
    first.x = left_edge(anchors[first.label], first.width, area);
    before.push_back(row_end[0]);
    row_end[0] = first.x + first.width;
    placed.push_back(std::move(first));
  };

  for (const std::size_t i : order) {
    const double w = width(i, 0);
    const double x = left_edge(anchors[i], w, area);
    const auto free_row = std::find_if(row_end.begin(), row_end.end(),
                                       [&](double end) { return end == kNothing || end + area.gap <= x; });
    if (free_row == row_end.end()) {
      stand_for({i});
      continue;
    }
    const auto row = static_cast<std::size_t>(free_row - row_end.begin());
    before.push_back(row_end[row]);
    row_end[row] = x + w;
    placed.push_back({i, {}, x, w, row});
  }
  return placed;
}

}  // namespace pravex::common
