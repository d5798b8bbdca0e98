/*
 * Plots one client's sessions side by side, session i at x = i + 1, against up to three value
 * axes. The constructor does the whole drawing: it labels the axes, creates the graphs, fills them
 * in one loop, fits the ranges and calls finish last. Afterwards sessions_ is only read: item_at
 * turns a pixel into an index, item_text turns an index into words, and hover_text joins the two.
 * Sessions appear in the order given, as nothing here sorts them.
 */
#include "gui/charts/progress_chart.hpp"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "gui/charts/chart_style.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"
#include "session/figures_text.hpp"

namespace pravex::gui::charts {

namespace {

constexpr int kMostDateLabels = 12;
// Measured in pixels, so the catch distance stays the same however many sessions share the width.
constexpr double kPickPixels = 12;

QString figure(double value) { return QString::fromStdString(session::figure_text(value)); }

// The first ten characters of the start time are its date part, YYYY-MM-DD.
QString date_of(const session::SessionFigures& f) {
  return f.start ? QString::fromStdString(f.start->substr(0, 10)) : QStringLiteral("no date");
}

// All graphs share the x axis and differ in the value axis they are scaled by. The plot owns the
// graph returned.
QCPGraph* points(QCustomPlot* p, QCPAxis* axis, const QString& name, const QColor& color,
                 QCPScatterStyle::ScatterShape shape) {
  QCPGraph* g = p->addGraph(p->xAxis, axis);
  g->setName(name);
  g->setPen(QPen(color, 1.5));
  g->setScatterStyle(QCPScatterStyle(shape, color, 7));
  return g;
}

}  // namespace

ProgressChart::ProgressChart(QWidget* parent, const std::string& client, std::vector<session::SessionFigures> sessions,
                             OpenSession open_session)
    : ChartWindow(parent), sessions_(std::move(sessions)) {
  const QString who = suite_text(client);
  setWindowTitle(QStringLiteral("Progress of %1").arg(who));
  QCustomPlot* p = plot();
  const QString title = QStringLiteral("Progress of %1: %2 sessions").arg(who).arg(sessions_.size());
  p->setAccessibleName(QStringLiteral("Progress chart"));
  p->setAccessibleDescription(
      QStringLiteral("%1, in date order. Points: rewards per feedback minute (left axis), feedback minutes (right "
                     "axis) and each stream's last threshold (outer right axis). Left and Right arrow keys move from "
                     "session to session; Return opens the session's chart.")
          .arg(title));
  setAccessibleName(p->accessibleName());
  add_title(p, title);

  const int n = static_cast<int>(sessions_.size());
  p->xAxis->setLabel(QString::fromLatin1(kSessionAxisTitle));
  // Half a unit of margin keeps the first and last points, and the cursor around them, inside the
  // plot. The max leaves a valid range when there are no sessions.
  p->xAxis->setRange(0.5, std::max(n, 1) + 0.5);
  QSharedPointer<QCPAxisTickerText> dates(new QCPAxisTickerText);
  // Rounds up so that at most 12 dates are written: 12 sessions label each one, 13 every second,
  // and 30 every third, at 1, 4, 7 up to 28.
  const int every = std::max(1, (n + kMostDateLabels - 1) / kMostDateLabels);
  for (int i = 0; i < n; i += every) dates->addTick(i + 1, date_of(sessions_[static_cast<std::size_t>(i)]));
  p->xAxis->setTicker(dates);
  p->xAxis->setTickLabelRotation(n > 6 ? 30 : 0);

  p->yAxis->setLabel(QString::fromLatin1(kRateAxisTitle));
  p->yAxis2->setVisible(true);
  p->yAxis2->setLabel(QString::fromLatin1(kFeedbackAxisTitle));

  QCPGraph* rate =
      points(p, p->yAxis, QString::fromLatin1(kRateAxisTitle), kRewardColor.darker(140), QCPScatterStyle::ssCircle);
  QCPGraph* feedback =
      points(p, p->yAxis2, QString::fromLatin1(kFeedbackAxisTitle), QColor(60, 150, 60), QCPScatterStyle::ssSquare);
  // Streams are gathered over all sessions before a graph is made, since a stream may first appear
  // in a late session. The map's order then fixes legend order and colours by stream number.
  std::map<unsigned, QCPGraph*> thresholds;
  for (const auto& f : sessions_)
    for (const auto& t : f.thresholds) thresholds.emplace(t.stream, nullptr);
  if (!thresholds.empty()) {
    // The extra axis is made only when some session has a threshold; otherwise the pointer stays
    // null and is tested below.
    threshold_axis_ = p->axisRect()->addAxis(QCPAxis::atRight);
    threshold_axis_->setLabel(QString::fromLatin1(kLastThresholdAxisTitle));
    std::size_t k = 0;
    for (auto& [stream, graph] : thresholds)
      graph = points(p, threshold_axis_, QStringLiteral("Last threshold (%1)").arg(stream), series_color(k++),
                     QCPScatterStyle::ssDiamond);
  }
  for (int i = 0; i < n; ++i) {
    const auto& f = sessions_[static_cast<std::size_t>(i)];
    const double x = i + 1;
    // A session without feedback has no rate: a gap in that line, not a fall to zero.
    rate->addData(x, f.rewards_per_minute ? *f.rewards_per_minute : qQNaN());
    feedback->addData(x, f.feedback_seconds / 60);
    // The graph exists for each stream met here, as the loop above saw the same sessions. A
    // session without the stream adds no point, so its line runs straight on to the next session
    // that has one, unlike the gap in the rate.
    for (const auto& t : f.thresholds) thresholds[t.stream]->addData(x, t.last);
  }
  // Fitting has to wait until the data is in.
  p->yAxis->rescale();
  p->yAxis2->rescale();
  if (threshold_axis_) threshold_axis_->rescale();
  for (QCPAxis* axis : {p->yAxis, p->yAxis2, threshold_axis_}) {
    if (axis == nullptr) continue;
    const QCPRange r = axis->range();
    // Adds a tenth of the span on both sides, and the lower end is kept at or below zero. A span
    // from 2 to 12 gets a pad of 1 and is shown from 0 to 13.
    const double pad = r.size() > 0 ? r.size() * 0.1 : std::max(std::abs(r.upper) * 0.1, 1.0);
    axis->setRange(std::min(0.0, r.lower - pad), r.upper + pad);
  }

  p->legend->setVisible(true);
  p->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
  // Without a callback, activating a session does nothing. The lambda keeps its own copy, because
  // the parameter is gone once the constructor returns.
  if (open_session)
    connect(this, &ChartWindow::activated, this, [this, open_session](int index) {
      open_session(std::filesystem::path(sessions_[static_cast<std::size_t>(index)].file));
    });
  finish(
      QStringLiteral("Hover over a point, or use the arrow keys, to read a session; double-click or press "
                     "Return to open its chart."));
}

QString ProgressChart::item_text(int index) const {
  const auto& f = sessions_[static_cast<std::size_t>(index)];
  QStringList parts;
  // File name and date go in through a single arg call, so a percent sign with a digit in the file
  // name is not taken for a placeholder.
  parts << QStringLiteral("Session %1 of %2: %3 (%4)")
               .arg(index + 1)
               .arg(sessions_.size())
               .arg(to_qstring(std::filesystem::path(f.file).filename()),
                    f.start ? QString::fromStdString(*f.start).replace(QLatin1Char('T'), QLatin1Char(' '))
                            : QStringLiteral("no date"));
  parts << (f.rewards_per_minute ? QStringLiteral("%1 rewards per feedback minute").arg(figure(*f.rewards_per_minute))
                                 : QStringLiteral("no feedback"));
  parts << QStringLiteral("%1 feedback minutes").arg(figure(f.feedback_seconds / 60));
  for (const auto& t : f.thresholds)
    parts << QStringLiteral("last threshold (%1): %2").arg(t.stream).arg(figure(t.last));
  return parts.join(QStringLiteral("; "));
}

std::optional<int> ProgressChart::item_at(QPointF pixel) const {
  if (sessions_.empty() || !plot()->axisRect()->rect().contains(pixel.toPoint())) return std::nullopt;
  const double x = plot()->xAxis->pixelToCoord(pixel.x());
  const int index = static_cast<int>(std::lround(x)) - 1;
  // The margins can round to a session that does not exist: with 5 sessions the right edge, 5.5,
  // rounds to 6 and gives index 5.
  if (index < 0 || index >= item_count()) return std::nullopt;
  if (std::abs(plot()->xAxis->coordToPixel(index + 1) - pixel.x()) > kPickPixels) return std::nullopt;
  return index;
}

// The tooltip uses the same text as the keyboard read-out, so mouse and keys tell the same values.
QString ProgressChart::hover_text(QPointF pixel) const {
  const auto index = item_at(pixel);
  return index ? item_text(*index) : QString();
}

}  // namespace pravex::gui::charts
