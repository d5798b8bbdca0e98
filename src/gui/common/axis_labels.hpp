#pragma once
// Where the texts of a time axis go: each centred under its tick, moved in where it would
// pass an end of the axis (so the first and last are never cut), and left out where it
// would run into the one before (so none overlaps another).  Sizes come from the font the
// axis is drawn with, so a larger font spaces them out rather than cutting them.
//
//   for (const AxisLabel& l : axis_labels(ticks, axis.left(), axis.right(), fm, axis.top() + 4))
//     painter.drawText(l.box, Qt::AlignHCenter | Qt::AlignTop, l.text);

#include <QFontMetrics>
#include <QRectF>
#include <QString>
#include <vector>

namespace pravex::gui {

struct AxisTick {
  double x = 0;
  QString text;
};

struct AxisLabel {
  QString text;
  QRectF box;
};

// `ticks` from left to right.
std::vector<AxisLabel> axis_labels(const std::vector<AxisTick>& ticks, double left, double right,
                                   const QFontMetrics& metrics, double top);

}  // namespace pravex::gui
