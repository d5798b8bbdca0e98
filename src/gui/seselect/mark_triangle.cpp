/*
 * Draws a filled triangle between three positions that follow the plot's axes, skipping it when it
 * lies outside the clip area.
 */
#include "gui/seselect/mark_triangle.hpp"

namespace pravex::gui {

MarkTriangle::MarkTriangle(QCustomPlot* plot)
    : QCPAbstractItem(plot),
      first(createPosition(QStringLiteral("first"))),
      apex(createPosition(QStringLiteral("apex"))),
      last(createPosition(QStringLiteral("last"))),
      pen_(Qt::black),
      brush_(Qt::white) {}

// A negative distance tells QCustomPlot that a click never hits this item.
double MarkTriangle::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

void MarkTriangle::draw(QCPPainter* painter) {
  const QPointF corners[3] = {first->pixelPosition(), apex->pixelPosition(), last->pixelPosition()};
  // The extra pixel on each side leaves room for the outline.
  if (!clipRect().intersects(
          QPolygonF({corners[0], corners[1], corners[2]}).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1)))
    return;
  painter->setPen(pen_);
  painter->setBrush(brush_);
  painter->drawPolygon(corners, 3);
}

}  // namespace pravex::gui
