/*
 * Keeps the texts along a chart's time axis apart by placing them anew after each layout of the
 * plot. add() only records a label and makes its plot item; lay_out() measures the items, lets
 * common::place_labels choose rows and merge what does not fit, and moves or hides the items
 * accordingly. Labels and items share one index, which the placement result uses too. Hovering and
 * used_bottom() answer from the last layout.
 */
#include "gui/charts/chart_labels.hpp"

#include <qcustomplot.h>

#include <QFontMetricsF>
#include <algorithm>

#include "common/label_rows.hpp"

namespace pravex::gui::charts {

namespace {

constexpr double kGap = 4;  // pixels between neighbours in a row

}  // namespace

QString more_text(std::size_t hidden) {
  return hidden == 0 ? QString() : QStringLiteral(" +%1").arg(static_cast<qulonglong>(hidden));
}

ChartLabels::ChartLabels(QCustomPlot* plot, QCPAxisRect* rect, LabelRows rows)
    : QObject(plot), plot_(plot), rect_(rect), rows_(rows) {
  // The plot sends this signal after its layout is settled and before it draws, so the labels are
  // placed for the very size being painted, saved pictures included.
  connect(plot_, &QCustomPlot::afterLayout, this, &ChartLabels::lay_out);
}

// The item has no usable position until the next layout. Font and padding are read from it each
// time, so a caller may still style it after this call, but should do so before asking for
// bottom().
QCPItemText* ChartLabels::add(double x, const QString& text, const QString& full) {
  auto* item = new QCPItemText(plot_);
  item->setClipAxisRect(rect_);
  item->position->setType(QCPItemPosition::ptAbsolute);
  item->setPositionAlignment(Qt::AlignTop | Qt::AlignLeft);
  item->setFont(plot_->font());  // the application's font, so that a large one is laid out as drawn
  item->setText(text);
  labels_.push_back({x, text, full.isEmpty() ? text : full, {}});
  items_.push_back(item);
  return item;
}

// The row height has to match the one in lay_out(). With top 2, three rows, a font height of 15
// and padding of 1 above and below, a row takes 15 + 1 + 1 + 2 = 19 pixels and the result is 2 + 3
// * 19 = 59.
double ChartLabels::bottom() const {
  if (items_.empty()) return rows_.top;
  const QFontMetricsF fm(items_.front()->font());
  const QMargins pad = items_.front()->padding();
  return rows_.top + static_cast<double>(rows_.rows) * (fm.height() + pad.top() + pad.bottom() + 2);
}

double ChartLabels::used_bottom() const {
  if (items_.empty() || used_rows_ == 0) return rows_.top;
  const QFontMetricsF fm(items_.front()->font());
  const QMargins pad = items_.front()->padding();
  return rows_.top + static_cast<double>(used_rows_) * (fm.height() + pad.top() + pad.bottom() + 2);
}

void ChartLabels::lay_out() {
  if (items_.empty()) return;
  const QRect area = rect_->rect();
  std::vector<double> anchors;
  std::vector<double> plain;  // each label's own width, for centring
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const QFontMetricsF fm(items_[i]->font());
    const QMargins pad = items_[i]->padding();
    plain.push_back(fm.horizontalAdvance(labels_[i].text) + pad.left() + pad.right() + 1);
    const double at = rect_->axis(QCPAxis::atBottom)->coordToPixel(labels_[i].x);
    // Anchors are left edges: a centred label 30 pixels wide at pixel 200 starts at 185.
    anchors.push_back(rows_.centered ? at - plain.back() / 2 : at);
  }
  // A label that stands for others is wider by its count or span, so the placement has to ask for
  // the width of the text that would really be drawn.
  const auto width = [&](std::size_t i, std::size_t hidden) {
    if (hidden == 0) return plain[i];
    const QFontMetricsF fm(items_[i]->font());
    const QMargins pad = items_[i]->padding();
    return fm.horizontalAdvance(shown_text(i, hidden)) + pad.left() + pad.right() + 1;
  };
  const common::LabelArea room{static_cast<double>(area.left()) + 1, static_cast<double>(area.right()) - 1, rows_.rows,
                               kGap};
  const QFontMetricsF fm(items_.front()->font());
  const QMargins pad = items_.front()->padding();
  const double row_height = fm.height() + pad.top() + pad.bottom() + 2;
  // The placement returns just the labels that are shown. All are hidden first, or one merged away
  // this time would stay where the last layout had put it.
  for (QCPItemText* item : items_) item->setVisible(false);
  for (Label& l : labels_) l.hidden.clear();
  used_rows_ = 0;
  for (const common::PlacedLabel& p : common::place_labels(anchors, width, room)) {
    QCPItemText* item = items_[p.label];
    item->setText(shown_text(p.label, p.hidden.size()));
    item->position->setCoords(p.x, area.top() + rows_.top + static_cast<double>(p.row) * row_height);
    item->setVisible(true);
    labels_[p.label].hidden = p.hidden;
    // Rows count from 0, so labels in rows 0 and 2 give three used rows.
    used_rows_ = std::max(used_rows_, p.row + 1);
  }
}

QString ChartLabels::shown_text(std::size_t label, std::size_t hidden) const {
  if (hidden == 0) return labels_[label].text;
  if (rows_.ranges && label + hidden < labels_.size())
    return labels_[label].text + QChar(0x2013) + labels_[label + hidden].text;
  return labels_[label].text + more_text(hidden);
}

// The label's own text comes first, then those it hides. Invisible items are skipped because they
// keep the box of an earlier layout.
QStringList ChartLabels::texts_at(QPointF pixel) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const QCPItemText* item = items_[i];
    if (!item->visible()) continue;
    const QRectF box(item->topLeft->pixelPosition(), item->bottomRight->pixelPosition());
    if (!box.contains(pixel)) continue;
    QStringList texts{labels_[i].full};
    for (const std::size_t h : labels_[i].hidden) texts << labels_[h].full;
    return texts;
  }
  return {};
}

}  // namespace pravex::gui::charts
