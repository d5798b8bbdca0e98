/*
 * Picks hatch and colour from the span's source alone; both colours are translucent, so what lies
 * beneath stays visible.
 */
#include "gui/common/artifact_brush.hpp"

namespace pravex::gui {

QBrush artifact_brush(const artifacts::ArtifactSpan& span) {
  const bool suggestion = span.source == artifacts::Source::automatic;
  const QColor c = suggestion ? QColor(230, 140, 0, 170) : QColor(200, 30, 30, 150);
  return QBrush(c, suggestion ? Qt::DiagCrossPattern : Qt::BDiagPattern);
}

}  // namespace pravex::gui
