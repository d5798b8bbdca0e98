#pragma once
// Labels along an axis laid out so that none covers another: the marks' flags of a chart,
// the numbers of its feedback periods.  Each label wants its left edge at its anchor; it
// takes the first of `rows` rows where it clears the labels before it, moved left just
// enough to end inside the area.  A label that finds no row is not drawn: the nearest
// label drawn before it stands for it too and says so ("Eyes closed +2"), its width asked
// again with the count.  Widths come from the caller, who knows the font.
//
//   LabelArea area{plot_left, plot_right, 3, 4.0};
//   auto placed = place_labels(anchors, [&](std::size_t i, std::size_t more) {
//     return text_width(label[i] + (more ? " +" + std::to_string(more) : ""));
//   }, area);
//   for (const PlacedLabel& p : placed) draw(label[p.label], p.hidden.size(), p.x, p.row);
//
// Drawn labels never overlap (in the same row, with at least `gap` between them) and lie
// within [left, right] unless a single label is wider than the area (then at `left`).

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace pravex::common {

struct LabelArea {
  double left = 0;
  double right = 0;
  std::size_t rows = 1;  // at least one is used
  double gap = 4;        // between neighbours in a row
};

struct PlacedLabel {
  std::size_t label = 0;            // index among the anchors
  std::vector<std::size_t> hidden;  // the labels it stands for besides its own, by anchor
  double x = 0;                     // left edge
  double width = 0;                 // with the count of `hidden`
  std::size_t row = 0;
};

// The width of label `label` when it also stands for `hidden` others.
using LabelWidth = std::function<double(std::size_t label, std::size_t hidden)>;

// In the order of the anchors (equal anchors in index order).
std::vector<PlacedLabel> place_labels(std::span<const double> anchors, const LabelWidth& width, const LabelArea& area);

}  // namespace pravex::common
