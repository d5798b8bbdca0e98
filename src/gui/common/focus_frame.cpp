/*
 * Draws the focus rectangle; the inset of 1, half the pen's width, keeps the stroke inside `area`.
 */
#include "gui/common/focus_frame.hpp"

namespace pravex::gui {

QColor focus_colour() { return QColor(30, 110, 220); }

void draw_focus_frame(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setPen(QPen(focus_colour(), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area.adjusted(1, 1, -1, -1));
  painter.restore();
}

}  // namespace pravex::gui
