#pragma once
// A filled triangle on the graph, its three corners in axis coordinates: the marks of a
// recording's time line.  The graph component has rectangles and lines but no polygon.

#include <qcustomplot.h>

namespace pravex::gui {

class MarkTriangle : public QCPAbstractItem {
  Q_OBJECT
 public:
  explicit MarkTriangle(QCustomPlot* plot);

  void setPen(const QPen& pen) { pen_ = pen; }
  void setBrush(const QBrush& brush) { brush_ = brush; }
  const QBrush& brush() const { return brush_; }

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;

  QCPItemPosition* const first;
  QCPItemPosition* const apex;
  QCPItemPosition* const last;

 protected:
  void draw(QCPPainter* painter) override;

 private:
  QPen pen_;
  QBrush brush_;
};

}  // namespace pravex::gui
