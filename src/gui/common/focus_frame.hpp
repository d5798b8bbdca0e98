#pragma once
// The one look of keyboard focus on the widgets the tool draws itself (the review's
// traces, overview and spectrum): a 2-pixel frame in the focus colour just inside the
// widget's edge, so that Tab shows where the keys go wherever it lands.
//
//   if (hasFocus()) draw_focus_frame(painter, rect());

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace pravex::gui {

QColor focus_colour();
void draw_focus_frame(QPainter& painter, const QRectF& area);

}  // namespace pravex::gui
