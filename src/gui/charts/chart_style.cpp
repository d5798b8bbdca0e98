/*
 * Builds the decorations that charts have in common out of QCustomPlot items, which the plot owns
 * once they are made. Bands and mark lines take x in plot coordinates and y as a share of the axis
 * rectangle, so they follow a zoom in time yet always span the full height.
 */
#include "gui/charts/chart_style.hpp"

#include <qcustomplot.h>

#include <array>

namespace pravex::gui::charts {

// Starts over after the last colour: index 6 gets the colour of index 0.
QColor series_color(std::size_t index) {
  static const std::array<QColor, 6> colors = {QColor(200, 60, 40),  QColor(130, 60, 170), QColor(220, 140, 0),
                                               QColor(20, 130, 120), QColor(160, 100, 60), QColor(90, 90, 90)};
  return colors[index % colors.size()];
}

void add_title(QCustomPlot* plot, const QString& text) {
  // Moves the axis rectangle down a row, which frees cell (0, 0) for the title.
  plot->plotLayout()->insertRow(0);
  QFont font = plot->font();
  font.setPointSizeF(font.pointSizeF() + 2);
  font.setBold(true);
  auto* title = new QCPTextElement(plot, text, font);
  title->setObjectName(QStringLiteral("title"));
  plot->plotLayout()->addElement(0, 0, title);
}

void add_band(QCustomPlot* plot, double x0, double x1, const QColor& shade) {
  auto* band = new QCPItemRect(plot);
  // The grid layer is drawn before the data; on an item's default layer the band would tint the
  // curves.
  band->setLayer(QStringLiteral("grid"));
  band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
  band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
  band->topLeft->setCoords(x0, 0);
  band->bottomRight->setCoords(x1, 1);
  band->setPen(Qt::NoPen);
  band->setBrush(shade);
}

// A factor of 250 divides the brightness by 2.5, so a green of 190 becomes 76. The shade's alpha
// survives darker(), and at 45 a number would hardly be seen, hence the full alpha.
QColor band_number_color(const QColor& shade) {
  QColor c = shade.darker(250);
  c.setAlpha(255);
  return c;
}

void add_mark_line(QCustomPlot* plot, double x) {
  auto* line = new QCPItemLine(plot);
  line->start->setTypeY(QCPItemPosition::ptAxisRectRatio);
  line->end->setTypeY(QCPItemPosition::ptAxisRectRatio);
  line->start->setCoords(x, 1);
  line->end->setCoords(x, 0);
  line->setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
}

void style_flag(QCPItemText* flag) {
  flag->setPadding(QMargins(3, 1, 3, 1));
  flag->setBrush(QColor(255, 250, 205));
  flag->setPen(QPen(QColor(60, 60, 60)));
}

}  // namespace pravex::gui::charts
