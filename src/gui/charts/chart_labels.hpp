#pragma once
// Texts along a chart's time axis that never cover one another: the marks' flags, the
// feedback periods' numbers.  Each time the plot is laid out (on the screen, at a resize,
// for a saved picture of another size) the labels are placed again for the font and the
// pixels at hand: in the first of a few rows where they clear their neighbours, kept
// inside the axis rectangle, and where no row is left the label before stands for the
// others with a count ("Eyes closed +2"), or numbers for their span ("3\u20135").  Hovering a label gives every text it
// stands for.
//
//   auto* flags = new ChartLabels(plot, plot->axisRect(), {3, 20.0, false});
//   flags->add(1.5, QStringLiteral("Eyes closed"));
//   flags->texts_at(mouse);   // {"1:30 Eyes closed", "1:32 headache"} over a "+1" flag

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

class QCustomPlot;
class QCPAxisRect;
class QCPItemText;

namespace pravex::gui::charts {

struct LabelRows {
  std::size_t rows = 1;
  double top = 2;         // pixels below the axis rectangle's top edge
  bool centered = false;  // on the place (numbers), or starting at it (flags)
  // A label standing for the next ones gives their span ("3\u20135") instead of a count;
  // for numbers added in the order of their places.
  bool ranges = false;
};

class ChartLabels : public QObject {
  Q_OBJECT
 public:
  ChartLabels(QCustomPlot* plot, QCPAxisRect* rect, LabelRows rows);

  // A label at x (plot coordinates); `full` is what hovering it tells (the text by default).
  QCPItemText* add(double x, const QString& text, const QString& full = {});
  // The pixels below the axis rectangle's top that the rows take: all of them, and those
  // that hold a label as last laid out.
  double bottom() const;
  double used_bottom() const;
  // Places the labels for the plot's current layout (done after each layout by itself).
  void lay_out();
  // The full texts of the label drawn at `pixel` and of those it stands for; empty elsewhere.
  QStringList texts_at(QPointF pixel) const;
  // What label `label` shows when it stands for the `hidden` labels after it.
  QString shown_text(std::size_t label, std::size_t hidden) const;
  const std::vector<QCPItemText*>& items() const { return items_; }

 private:
  struct Label {
    double x;
    QString text;
    QString full;
    std::vector<std::size_t> hidden;
  };
  QCustomPlot* plot_;
  QCPAxisRect* rect_;
  LabelRows rows_;
  std::vector<Label> labels_;
  std::vector<QCPItemText*> items_;
  std::size_t used_rows_ = 0;
};

// " +3": what a label adds when it stands for three others.
QString more_text(std::size_t hidden);

}  // namespace pravex::gui::charts
