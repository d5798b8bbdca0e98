/*
 * Adds decorations to a plot that the caller has set up: a title row, shaded bands and flagged
 * lines, plus a colour palette. The elements are created with new and not deleted here, because
 * the plot takes ownership of them. Bands and flags place x in plot coordinates but y as a share
 * of the axis rectangle, with 0 at the top and 1 at the bottom, so they keep their height when the
 * value axis is rescaled.
 */
#include "gui/charts/chart_style.hpp"

#include <qcustomplot.h>

#include <array>

namespace pravex::gui::charts {

// The palette repeats after six: index 6 has the colour of index 0.
QColor series_color(std::size_t index) {
  static const std::array<QColor, 6> colors = {QColor(200, 60, 40),  QColor(130, 60, 170), QColor(220, 140, 0),
                                               QColor(20, 130, 120), QColor(160, 100, 60), QColor(90, 90, 90)};
  return colors[index % colors.size()];
}

void add_title(QCustomPlot* plot, const QString& text) {
  // The new row pushes the axis rectangle down to row 1 and leaves cell 0, 0 free for the title.
  plot->plotLayout()->insertRow(0);
  auto* title = new QCPTextElement(plot, text, QFont(plot->font().family(), 11, QFont::Bold));
  title->setObjectName(QStringLiteral("title"));
  plot->plotLayout()->addElement(0, 0, title);
}

void add_band(QCustomPlot* plot, double x0, double x1, const QColor& shade, const QString& label) {
  auto* band = new QCPItemRect(plot);
  // The grid layer is drawn before the data, so the shade does not tint the curves.
  band->setLayer(QStringLiteral("grid"));
  band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
  band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
  band->topLeft->setCoords(x0, 0);
  band->bottomRight->setCoords(x1, 1);
  band->setPen(Qt::NoPen);
  band->setBrush(shade);
  auto* number = new QCPItemText(plot);
  number->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
  number->position->setCoords((x0 + x1) / 2, 0.01);
  number->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
  number->setText(label);
  number->setColor(shade.darker(300));
  QFont font = number->font();
  font.setBold(true);
  number->setFont(font);
}

void add_flag(QCustomPlot* plot, double x, const QString& label, std::size_t row) {
  auto* line = new QCPItemLine(plot);
  line->start->setTypeY(QCPItemPosition::ptAxisRectRatio);
  line->end->setTypeY(QCPItemPosition::ptAxisRectRatio);
  line->start->setCoords(x, 1);
  line->end->setCoords(x, 0.05);
  line->setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
  auto* flag = new QCPItemText(plot);
  flag->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
  // Rows step down by 5% of the height: row 0 starts at 0.06, row 1 at 0.11, row 2 at 0.16. The
  // flag extends to the right of its line.
  flag->position->setCoords(x, 0.06 + 0.05 * static_cast<double>(row));
  flag->setPositionAlignment(Qt::AlignTop | Qt::AlignLeft);
  flag->setText(label);
  flag->setPadding(QMargins(3, 1, 3, 1));
  flag->setBrush(QColor(255, 250, 205));
  flag->setPen(QPen(QColor(60, 60, 60)));
}

}  // namespace pravex::gui::charts
