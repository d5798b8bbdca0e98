#include "gui/charts/session_chart.hpp"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "gui/charts/chart_style.hpp"
#include "gui/common/suite_text.hpp"
#include "session/figures_text.hpp"

namespace pravex::gui::charts {

namespace {

QString clock_text(double seconds) {
  const auto whole = static_cast<long long>(std::floor(seconds));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString figure(double value) { return QString::fromStdString(session::figure_text(value)); }

// "; stream 0 (12-15 Hz, C4-A2): 6.27 uV mean, 52 % above": the trained stream, the first
// one judged against a threshold.
QString brain_headline(const std::optional<analysis::BrainFigures>& brain) {
  if (!brain) return {};
  for (const analysis::StreamFigures& s : brain->streams) {
    if (!s.mean_amplitude || !s.percent_above) continue;
    QString band = s.low ? QStringLiteral("%1\u2013%2 Hz").arg(figure(*s.low), figure(*s.high)) : QString();
    if (!s.site.empty()) band += (band.isEmpty() ? QString() : QStringLiteral(", ")) + suite_text(s.site);
    return QStringLiteral("\nStream %1 (%2): band amplitude %3 \u00b5V in feedback, %4 % above threshold")
        .arg(s.stream)
        .arg(band, figure(*s.mean_amplitude), figure(*s.percent_above));
  }
  return {};
}

QString title_of(const session::Session& s, const std::optional<analysis::BrainFigures>& brain) {
  const session::SessionFigures& f = s.figures;
  QString who = suite_text(s.client_code);
  if (!s.client_name.empty()) who += QStringLiteral(" (%1)").arg(suite_text(s.client_name));
  QString when = f.start ? QString::fromStdString(*f.start).replace(QLatin1Char('T'), QLatin1Char(' '))
                         : QStringLiteral("no date");
  QString rate = f.rewards_per_minute ? figure(*f.rewards_per_minute) + QStringLiteral(" per feedback minute")
                                      : QStringLiteral("no feedback");
  return QStringLiteral("%1, %2\n%3 long, %4 rewards, %5, %6 min feedback in %7 periods, %8 marks")
             .arg(who.isEmpty() ? QStringLiteral("Session") : who, when, clock_text(f.seconds))
             .arg(f.rewards)
             .arg(rate, figure(f.feedback_seconds / 60))
             .arg(f.feedback_periods)
             .arg(f.marks) +
         brain_headline(brain);
}

// The value of a step line at time t (seconds): the last setting at or before t.
std::optional<double> value_at(const session::StreamThresholds& t, double seconds) {
  std::optional<double> value;
  for (const auto& step : t.steps) {
    if (step.time > seconds) break;
    value = step.value;
  }
  return value;
}

}  // namespace

SessionChart::SessionChart(QWidget* parent, session::Session session, std::optional<analysis::BrainFigures> brain)
    : ChartWindow(parent), session_(std::move(session)), brain_(std::move(brain)), title_(title_of(session_, brain_)) {
  const session::SessionFigures& f = session_.figures;
  setWindowTitle(QStringLiteral("Session chart: %1").arg(suite_text(f.file)));
  QCustomPlot* p = plot();
  p->setAccessibleName(QStringLiteral("Session chart"));
  p->setAccessibleDescription(
      QStringLiteral("%1. Bars: rewards in each minute. Step lines: the threshold of each stream; dashed lines: "
                     "its band amplitude. Shaded bands: "
                     "feedback periods, numbered. Flags: marks. Left and Right arrow keys move from minute to minute.")
          .arg(title_));
  setAccessibleName(p->accessibleName());
  add_title(p, title_);

  const double minutes = std::max<double>(f.seconds / 60, static_cast<double>(f.rewards_by_minute.size()));
  p->xAxis->setLabel(QString::fromLatin1(kTimeAxisTitle));
  p->xAxis->setRange(0, std::max(minutes, 1.0));
  p->yAxis->setLabel(QString::fromLatin1(kRewardsAxisTitle));

  auto* bars = new QCPBars(p->xAxis, p->yAxis);
  bars->setName(QStringLiteral("Rewards per minute"));
  bars->setWidth(0.85);
  bars->setPen(QPen(kRewardColor.darker(130)));
  bars->setBrush(kRewardColor);
  QVector<double> keys, counts;
  std::uint64_t most = 0;
  for (std::size_t i = 0; i < f.rewards_by_minute.size(); ++i) {
    keys.push_back(static_cast<double>(i) + 0.5);
    counts.push_back(static_cast<double>(f.rewards_by_minute[i]));
    most = std::max(most, f.rewards_by_minute[i]);
  }
  bars->setData(keys, counts, true);
  // Room above the highest bar for the period numbers and mark flags.
  p->yAxis->setRange(0, std::max<double>(static_cast<double>(most) * 1.25, 4));

  if (!session_.thresholds.empty()) {
    p->yAxis2->setVisible(true);
    p->yAxis2->setLabel(brain_ ? QString::fromUtf8(kThresholdAmplitudeAxisTitle)
                               : QString::fromLatin1(kThresholdAxisTitle));
    double low = session_.thresholds.front().steps.front().value, high = low;
    for (std::size_t k = 0; k < session_.thresholds.size(); ++k) {
      const auto& t = session_.thresholds[k];
      QCPGraph* g = p->addGraph(p->xAxis, p->yAxis2);
      g->setName(QStringLiteral("Threshold (%1)").arg(t.stream));
      g->setLineStyle(QCPGraph::lsStepLeft);
      g->setPen(QPen(series_color(k), 2));
      QVector<double> x, y;
      for (const auto& step : t.steps) {
        x.push_back(step.time / 60);
        y.push_back(step.value);
        low = std::min(low, step.value);
        high = std::max(high, step.value);
      }
      // The last setting holds to the end of the recording.
      x.push_back(std::max(f.seconds / 60, x.back()));
      y.push_back(y.back());
      g->setData(x, y, true);
    }
    // Each stream's band amplitude beside its threshold, in the stream's colour, dashed.
    for (std::size_t k = 0; brain_ && k < session_.thresholds.size(); ++k) {
      const unsigned stream = session_.thresholds[k].stream;
      const auto found = std::find_if(brain_->streams.begin(), brain_->streams.end(),
                                      [stream](const analysis::StreamFigures& s) { return s.stream == stream; });
      if (found == brain_->streams.end()) continue;
      QCPGraph* g = p->addGraph(p->xAxis, p->yAxis2);
      g->setName(QStringLiteral("Band amplitude (%1)").arg(stream));
      g->setPen(QPen(series_color(k), 1.5, Qt::DashLine));
      QVector<double> x, y;
      for (std::size_t m = 0; m < found->amplitude_by_minute.size(); ++m) {
        if (!found->amplitude_by_minute[m]) continue;
        x.push_back(static_cast<double>(m) + 0.5);
        y.push_back(*found->amplitude_by_minute[m]);
        low = std::min(low, y.back());
        high = std::max(high, y.back());
      }
      g->setData(x, y, true);
    }
    const double margin = high > low ? (high - low) * 0.1 : std::max(std::abs(high) * 0.1, 1.0);
    p->yAxis2->setRange(low - margin, high + margin);
  }

  for (std::size_t i = 0; i < session_.periods.size(); ++i) {
    const auto& period = session_.periods[i];
    add_band(p, period.start / 60, period.end / 60, kFeedbackShade, QString::number(i + 1));
  }
  for (std::size_t i = 0; i < session_.marks.size(); ++i) {
    const auto& mark = session_.marks[i];
    add_flag(p, mark.time / 60, mark.text.empty() ? QStringLiteral("Mark") : suite_text(mark.text), i % 3);
  }

  // The legend beside the plot, not over the bars, lines and flags it names.
  p->legend->setVisible(true);
  p->axisRect()->insetLayout()->take(p->legend);
  int row = 0;
  while (row + 1 < p->plotLayout()->rowCount() && p->plotLayout()->element(row, 0) != p->axisRect()) ++row;
  auto* side = new QCPLayoutGrid;
  p->plotLayout()->addElement(row, 1, side);
  side->addElement(0, 0, p->legend);
  side->addElement(1, 0, new QCPLayoutElement(p));  // takes the height below the legend
  side->setRowStretchFactor(0, 0.001);
  p->plotLayout()->setColumnStretchFactor(1, 0.001);
  finish(QStringLiteral("Hover over the chart, or use the arrow keys, to read the values of each minute."));
}

int SessionChart::item_count() const { return static_cast<int>(session_.figures.rewards_by_minute.size()); }

QString SessionChart::item_text(int index) const { return text_at(index + 0.5); }

std::optional<int> SessionChart::item_at(QPointF pixel) const {
  const double minutes = plot()->xAxis->pixelToCoord(pixel.x());
  if (minutes < 0 || minutes >= item_count()) return std::nullopt;
  return static_cast<int>(minutes);
}

QString SessionChart::hover_text(QPointF pixel) const {
  if (!plot()->axisRect()->rect().contains(pixel.toPoint())) return {};
  const double minutes = plot()->xAxis->pixelToCoord(pixel.x());
  if (minutes < 0 || minutes > std::max(session_.figures.seconds / 60, double(item_count()))) return {};
  return text_at(minutes);
}

QString SessionChart::text_at(double minutes) const {
  const double seconds = minutes * 60;
  const auto minute = static_cast<std::size_t>(std::max(0.0, minutes));
  QStringList parts;
  parts << QStringLiteral("%1 (minute %2)").arg(clock_text(seconds)).arg(minute + 1);
  const auto& by_minute = session_.figures.rewards_by_minute;
  if (minute < by_minute.size()) parts << QStringLiteral("%1 rewards in this minute").arg(by_minute[minute]);
  for (const auto& t : session_.thresholds)
    if (const auto v = value_at(t, seconds))
      parts << QStringLiteral("threshold (%1): %2").arg(t.stream).arg(figure(*v));
  if (brain_)
    for (const analysis::StreamFigures& s : brain_->streams) {
      if (minute < s.amplitude_by_minute.size() && s.amplitude_by_minute[minute])
        parts << QStringLiteral("band amplitude (%1): %2 \u00b5V")
                     .arg(s.stream)
                     .arg(figure(*s.amplitude_by_minute[minute]));
      if (minute < s.percent_above_by_minute.size() && s.percent_above_by_minute[minute])
        parts << QStringLiteral("above threshold (%1): %2 %")
                     .arg(s.stream)
                     .arg(figure(*s.percent_above_by_minute[minute]));
    }
  for (std::size_t i = 0; i < session_.periods.size(); ++i) {
    const auto& period = session_.periods[i];
    if (seconds >= period.start && seconds <= period.end)
      parts << QStringLiteral("feedback period %1 (%2 to %3)")
                   .arg(i + 1)
                   .arg(clock_text(period.start), clock_text(period.end));
  }
  for (const auto& mark : session_.marks)
    if (std::floor(mark.time / 60) == std::floor(minutes))
      parts << QStringLiteral("mark at %1: %2")
                   .arg(clock_text(mark.time), mark.text.empty() ? QStringLiteral("Mark") : suite_text(mark.text));
  return parts.join(QStringLiteral("; "));
}

}  // namespace pravex::gui::charts
