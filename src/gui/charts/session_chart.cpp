/*
 * Draws one recorded session as a chart and puts the moments of it into words. The constructor
 * does the building: it makes the title, puts bars, lines, shading, labels and legend into the
 * plot, then adds the strip and the hatching, which depend on what is already there. After a
 * layout keep_data_below_labels stretches the value axes again from rewards_top_ and
 * threshold_top_, which the constructor left behind. Keyboard queries, and pointer queries that
 * hit no label, meet in text_at, which reads the stored data and not the drawn items. Times come
 * in seconds while the time axis counts minutes, hence the divisions by 60.
 */
#include "gui/charts/session_chart.hpp"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "analysis/progress_figures.hpp"
#include "gui/charts/chart_labels.hpp"
#include "gui/charts/chart_style.hpp"
#include "gui/common/artifact_brush.hpp"
#include "gui/common/suite_text.hpp"
#include "review/page_model.hpp"
#include "session/figures_text.hpp"

namespace pravex::gui::charts {

namespace {

QString clock_text(double seconds) { return QString::fromStdString(review::minutes_seconds(seconds)); }

QString figure(double value) { return QString::fromStdString(session::figure_text(value)); }

// "SMR 12–15 Hz, C4-A2": a stream's band where the EEG was read, its site where it is
// known, named as the progress chart names it; empty when neither is known.
QString band_text(const analysis::StreamFigures& s) {
  if (!s.low && s.site.empty()) return {};
  return QString::fromStdString(analysis::band_title(s.stream, s.low, s.high, s.site));
}

// A series' name in the legend: "Threshold (0)", with the stream's band and site where the
// EEG's figures know them ("Threshold (0): 12–15 Hz, C4-A2").
QString series_name(const QString& what, unsigned stream, const std::optional<analysis::BrainFigures>& brain) {
  QString name = QStringLiteral("%1 (%2)").arg(what).arg(stream);
  // Without the EEG's figures, or when neither band nor site is known, the name stays at the short
  // form.
  if (brain)
    for (const analysis::StreamFigures& s : brain->streams)
      if (s.stream == stream && !band_text(s).isEmpty()) name += QStringLiteral(": ") + band_text(s);
  return name;
}

// "; stream 0 (12-15 Hz, C4-A2): 6.27 uV mean, 52 % above": the trained stream, the first
// one judged against a threshold.
QString brain_headline(const std::optional<analysis::BrainFigures>& brain) {
  if (!brain) return {};
  for (const analysis::StreamFigures& s : brain->streams) {
    // Both values are needed: a stream with a mean but no percent above has no threshold to be
    // judged against and is passed over for the next one.
    if (!s.mean_amplitude || !s.percent_above) continue;
    // The first arg fills %1; the three texts then go in together in one pass, so a percent sign
    // inside one of them is not taken for a place marker.
    return QStringLiteral("\nStream %1 (%2): band amplitude %3 \u00b5V in feedback, %4 % above threshold")
        .arg(s.stream)
        .arg(band_text(s), figure(*s.mean_amplitude), figure(*s.percent_above));
  }
  return {};
}

// Lays the title out in lines that the constructor relies on: who and when first, then the
// session's figures, then the trained stream if there is one. The accessible name is cut from the
// first line and the description from the rest, so a line break added earlier would move text
// between them.
QString title_of(const session::Session& s, const std::optional<analysis::BrainFigures>& brain) {
  const session::SessionFigures& f = s.figures;
  QString who = suite_text(s.client_code);
  if (!s.client_name.empty()) who += QStringLiteral(" (%1)").arg(suite_text(s.client_name));
  // A start such as "2024-03-05T14:30" reads "2024-03-05 14:30".
  QString when = f.start ? QString::fromStdString(*f.start).replace(QLatin1Char('T'), QLatin1Char(' '))
                         : QStringLiteral("no date");
  QString rate = f.rewards_per_minute ? figure(*f.rewards_per_minute) + QStringLiteral(" per feedback minute")
                                      : QStringLiteral("no feedback");
  // Numbers and texts alternate in separate arg calls because the call that takes several
  // arguments at once accepts strings only; each call fills the lowest markers still open, so the
  // order of the calls must follow the numbering.
  return QStringLiteral("%1, %2\n%3 long, %4 rewards, %5, %6 min feedback in %7 periods, %8 marks")
             .arg(who.isEmpty() ? QStringLiteral("Session") : who, when, clock_text(f.seconds))
             .arg(f.rewards)
             .arg(rate, figure(f.feedback_seconds / 60))
             .arg(f.feedback_periods)
             .arg(f.marks) +
         brain_headline(brain);
}

QString spans_text(std::size_t n) {
  return n == 1 ? QStringLiteral("1 span") : QStringLiteral("%1 spans").arg(static_cast<qulonglong>(n));
}

// ". Hatched: 2 spans left out of the band figures as artifacts; 1 span suggested, kept
// in the figures until judged", or nothing without spans.
QString hatched_text(std::size_t excluded, std::size_t suggested) {
  QStringList parts;
  if (excluded)
    parts << QStringLiteral("hatched: %1 left out of the band figures as artifacts").arg(spans_text(excluded));
  if (suggested) parts << QStringLiteral("%1 suggested, kept in the figures until judged").arg(spans_text(suggested));
  if (parts.isEmpty()) return {};
  QString text = QStringLiteral(". ") + parts.join(QStringLiteral("; "));
  // Index 2 is the first letter after the leading ". ", and it exists because parts is not empty
  // here. "hatched: 2 spans" becomes "Hatched: 2 spans"; a text that starts with a digit, as "1
  // span suggested", stays as it is.
  text[2] = text[2].toUpper();
  return text;
}

}  // namespace

// The title is made from the members session_ and brain_, since the parameters have been moved
// from by then. That works because the class declares title_ after both; members are initialised
// in the order of their declaration, not of this list.
SessionChart::SessionChart(QWidget* parent, session::Session session, std::optional<analysis::BrainFigures> brain,
                           std::vector<artifacts::ArtifactSpan> suggestions)
    : ChartWindow(parent),
      session_(std::move(session)),
      brain_(std::move(brain)),
      suggestions_(std::move(suggestions)),
      title_(title_of(session_, brain_)) {
  const session::SessionFigures& f = session_.figures;
  setWindowTitle(QStringLiteral("Session chart: %1").arg(path_as_found(f.file)));
  QCustomPlot* p = plot();
  // The name is the title's first line (who and when), as a window list or a saved
  // picture's title gives it; the description the rest and how to read the chart.
  p->setAccessibleName(QStringLiteral("Session chart: %1").arg(title_.section(QLatin1Char('\n'), 0, 0)));
  // All three texts are filled in by one arg call, so the percent signs that the title's figures
  // bring along are not searched for markers. The title's remaining line breaks become ". " to
  // read as sentences.
  p->setAccessibleDescription(
      QStringLiteral("%1. Bars: rewards in each minute. Step lines: the threshold of each stream; dashed lines: "
                     "its band amplitude%2. Shaded bands: feedback periods, numbered. Flags: marks%3. Left and "
                     "Right arrow keys move from minute to minute.")
          .arg(title_.section(QLatin1Char('\n'), 1).replace(QLatin1Char('\n'), QStringLiteral(". ")),
               brain_ ? QStringLiteral("; thin bars below: the percent of each minute above the threshold") : QString(),
               hatched_text(brain_ ? brain_->excluded.size() : 0, suggestions_.size())));
  setAccessibleName(p->accessibleName());
  add_title(p, title_);

  // The longer of the two lengths counts, so that the last, partly filled minute keeps its whole
  // bar: 10.4 minutes with 11 entries give an axis to 11. An empty recording still gets an axis of
  // one minute, as a range needs some width.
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
    // A bar stands in the middle of its minute: minute 0 is centred on 0.5 and, 0.85 wide, covers
    // 0.075 to 0.925. item_x in the header uses the same half, so the keyboard cursor meets the
    // bars.
    keys.push_back(static_cast<double>(i) + 0.5);
    counts.push_back(static_cast<double>(f.rewards_by_minute[i]));
    most = std::max(most, f.rewards_by_minute[i]);
  }
  // The last argument promises keys in ascending order, which saves the plot a sort; the loop
  // above provides it.
  bars->setData(keys, counts, true);
  // Room above the highest bar for the period numbers and mark flags.
  rewards_top_ = std::max<double>(static_cast<double>(most), 4);
  // A first range, a quarter above the highest bar (12 rewards give 0 to 15). Once the layout has
  // a size, keep_data_below_labels sets the upper end anew from rewards_top_.
  p->yAxis->setRange(0, rewards_top_ * 1.25);

  if (!session_.thresholds.empty()) {
    p->yAxis2->setVisible(true);
    p->yAxis2->setLabel(brain_ ? QString::fromUtf8(kThresholdAmplitudeAxisTitle)
                               : QString::fromLatin1(kThresholdAxisTitle));
    // The first step is read here and the last one below without a check, so each entry in
    // thresholds must have at least one step.
    double low = session_.thresholds.front().steps.front().value, high = low;
    for (std::size_t k = 0; k < session_.thresholds.size(); ++k) {
      const auto& t = session_.thresholds[k];
      QCPGraph* g = p->addGraph(p->xAxis, p->yAxis2);
      g->setName(series_name(QStringLiteral("Threshold"), t.stream, brain_));
      // With this style a value holds from its own time until the next step, as a threshold
      // setting does.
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
      g->setName(QStringLiteral("Band amplitude (%1)").arg(stream));  // beside its threshold, named there
      g->setPen(QPen(series_color(k), 1.5, Qt::DashLine));
      QVector<double> x, y;
      for (std::size_t m = 0; m < found->amplitude_by_minute.size(); ++m) {
        // A minute without a value adds no point, so the line runs straight across it: with minute
        // 3 missing it goes from 2.5 to 4.5.
        if (!found->amplitude_by_minute[m]) continue;
        x.push_back(static_cast<double>(m) + 0.5);
        y.push_back(*found->amplitude_by_minute[m]);
        low = std::min(low, y.back());
        high = std::max(high, y.back());
      }
      g->setData(x, y, true);
    }
    // A tenth of the spread on either side: values from 10 to 20 give 9 to 21. When all values are
    // equal the spread is zero, so a tenth of the value is taken instead, but at least 1: a flat 5
    // gives 4 to 6, and a flat 0 still gets a range with some height.
    const double margin = high > low ? (high - low) * 0.1 : std::max(std::abs(high) * 0.1, 1.0);
    p->yAxis2->setRange(low - margin, high + margin);
    // Set in this branch alone, so an empty threshold_top_ tells keep_data_below_labels that the
    // right axis is not in use.
    threshold_top_ = high + margin;
  }

  for (const auto& period : session_.periods) add_band(p, period.start / 60, period.end / 60, kFeedbackShade);
  numbers_ = new ChartLabels(p, p->axisRect(), {1, 2, true, true});
  for (std::size_t i = 0; i < session_.periods.size(); ++i) {
    const auto& period = session_.periods[i];
    // Dividing the sum by 120 takes the mean and turns seconds into minutes at once: a period from
    // 120 s to 240 s has its number at minute 3.
    QCPItemText* number = numbers_->add((period.start + period.end) / 120, QString::number(i + 1),
                                        QStringLiteral("feedback period %1 (%2 to %3)")
                                            .arg(i + 1)
                                            .arg(clock_text(period.start), clock_text(period.end)));
    number->setColor(band_number_color(kFeedbackShade));
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
  }
  // The flags start below the numbers, whose bottom() is read here, so numbers_ has to be made
  // first.
  flags_ = new ChartLabels(p, p->axisRect(), {3, numbers_->bottom() + 2, false});
  for (const auto& mark : session_.marks) {
    add_mark_line(p, mark.time / 60);
    const QString text = mark.text.empty() ? QStringLiteral("Mark") : suite_text(mark.text);
    style_flag(flags_->add(mark.time / 60, text, QStringLiteral("mark at %1: %2").arg(clock_text(mark.time), text)));
  }

  // The legend beside the plot, not over the bars, lines and flags it names.
  p->legend->setVisible(true);
  // take() hands the legend out of the inset layout without deleting it, so p->legend stays valid
  // and can be placed in the side column below.
  p->axisRect()->insetLayout()->take(p->legend);
  // The row of the main axis rect is looked up, since rows such as the title's may stand above it.
  // With the title in row 0 and the axis rect in row 1 the search stops at 1; the strip later goes
  // into the row after it.
  int row = 0;
  while (row + 1 < p->plotLayout()->rowCount() && p->plotLayout()->element(row, 0) != p->axisRect()) ++row;
  auto* side = new QCPLayoutGrid;
  p->plotLayout()->addElement(row, 1, side);
  side->setAutoMargins(QCP::msNone);
  side->setMargins(QMargins(0, 0, 6, 0));  // the legend's frame stays inside the picture
  side->addElement(0, 0, p->legend);
  side->addElement(1, 0, new QCPLayoutElement(p));  // takes the height below the legend
  // Stretch factors must be positive, so a tiny one stands in for zero: the legend keeps to the
  // size it needs, and the same factor on the column leaves the width to the plot.
  side->setRowStretchFactor(0, 0.001);
  p->plotLayout()->setColumnStretchFactor(1, 0.001);

  // The strip must be in place before the hatching below, which covers percent_strip_ too when it
  // is not null.
  if (brain_) add_percent_strip(row + 1);
  std::vector<artifacts::ArtifactSpan> hatched = suggestions_;
  // The excluded spans go in front, so the suggestions are created after them and drawn later.
  if (brain_) hatched.insert(hatched.begin(), brain_->excluded.begin(), brain_->excluded.end());
  for (const artifacts::ArtifactSpan& span : hatched) {
    for (QCPAxisRect* rect : {p->axisRect(), percent_strip_}) {
      if (rect == nullptr) continue;
      auto* hatch = new QCPItemRect(p);
      hatch->setClipAxisRect(rect);
      for (QCPItemPosition* corner : {hatch->topLeft, hatch->bottomRight}) {
        corner->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        corner->setAxisRect(rect);
        // Across, a corner is placed in minutes on the rect's own time axis; down, as a fraction
        // of the rect's height, 0 at the top and 1 at the bottom. The hatching therefore spans the
        // full height whatever range the value axis is given later. The types are set before the
        // coordinates, which are read according to them.
        corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
      }
      hatch->topLeft->setCoords(artifacts::seconds_of(span.from) / 60, 0);
      hatch->bottomRight->setCoords(artifacts::seconds_of(span.to) / 60, 1);
      hatch->setPen(QPen(artifact_brush(span).color(), 1));  // a span of a second or two still shows
      hatch->setBrush(artifact_brush(span));
      hatch->setObjectName(QStringLiteral("artifact"));
    }
  }
  // The signal comes after the layout step and before drawing, so the new ranges already count in
  // the same replot. The slot dereferences flags_ and numbers_, which both exist by now.
  QObject::connect(p, &QCustomPlot::afterLayout, this, &SessionChart::keep_data_below_labels);
  finish(QStringLiteral("Hover over the chart, or use the arrow keys, to read the values of each minute."));
}

void SessionChart::keep_data_below_labels() {
  // The numbers and flags take a height in pixels that grows with the font: the axes
  // reach as far above the data as the labels need, so no bar or line runs under them.
  QCustomPlot* p = plot();
  const double height = p->axisRect()->rect().height();
  // Before the plot has been given a size there is no height to divide by.
  if (height <= 0) return;
  const double labels = std::max(flags_->used_bottom(), numbers_->used_bottom());
  // The share of the height that the labels take, with 4 pixels of air. It is capped at 0.6 so
  // that in a low window the data keeps at least 40 % and the division below stays well away from
  // zero.
  const double above = std::min((labels + 4) / height, 0.6);
  const auto fit = [&](QCPAxis* axis, double top) {
    const double low = axis->range().lower;
    // With labels down to 46 pixels in a height of 200, above is 0.25, and a top of 12 over a low
    // of 0 gives an upper end of 16: the data fills the lower three quarters. At least 5 % is left
    // free. Working from the stored top, not the current upper end, keeps repeated layouts from
    // pushing the axis up further each time.
    axis->setRange(low, std::max(low + (top - low) / (1 - above), low + (top - low) * 1.05));
  };
  fit(p->yAxis, rewards_top_);
  if (threshold_top_) fit(p->yAxis2, *threshold_top_);
}

// Needs brain_ to be set, which the constructor checks before the call. Streams without a single
// judged minute are left out first, so they take no width from the others; if none remains, no row
// is inserted and percent_strip_ stays null, which the hatching and hover_text test for.
void SessionChart::add_percent_strip(int row) {
  QCustomPlot* p = plot();
  std::vector<const analysis::StreamFigures*> judged;
  for (const analysis::StreamFigures& s : brain_->streams)
    if (std::any_of(s.percent_above_by_minute.begin(), s.percent_above_by_minute.end(),
                    [](const std::optional<double>& v) { return v.has_value(); }))
      judged.push_back(&s);
  if (judged.empty()) return;
  percent_strip_ = new QCPAxisRect(p);
  percent_strip_->setObjectName(QStringLiteral("percent_above"));
  p->plotLayout()->insertRow(row);
  p->plotLayout()->addElement(row, 0, percent_strip_);
  // Against the default factor of 1 this keeps the strip much lower than the main plot.
  p->plotLayout()->setRowStretchFactor(row, 0.22);
  // The strip's time axis follows the chart's, and both keep the same left and right edges.
  QCPAxis* time = percent_strip_->axis(QCPAxis::atBottom);
  // The connection below passes on later changes only, so the present range is copied once by
  // hand.
  time->setRange(p->xAxis->range());
  QObject::connect(p->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), time,
                   qOverload<const QCPRange&>(&QCPAxis::setRange));
  auto* edges = new QCPMarginGroup(p);
  p->axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
  percent_strip_->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
  QCPAxis* percent = percent_strip_->axis(QCPAxis::atLeft);
  percent->setLabel(QString::fromLatin1(kPercentAboveAxisTitle));
  percent->setRange(0, 100);
  percent->ticker()->setTickCount(2);
  percent_strip_->axis(QCPAxis::atRight)->setVisible(true);
  percent_strip_->axis(QCPAxis::atRight)->setTickLabels(false);
  // The streams share 0.8 of each minute, leaving 0.1 free on either side. With two streams width
  // is 0.4, so minute 3 has its bars centred on 3.3 and 3.7, each drawn 0.32 wide.
  const double width = 0.8 / static_cast<double>(judged.size());
  for (std::size_t k = 0; k < judged.size(); ++k) {
    const analysis::StreamFigures& s = *judged[k];
    auto* bars = new QCPBars(time, percent);
    bars->setName(QStringLiteral("%1 above threshold (%2)").arg(QStringLiteral("%"), QString::number(s.stream)));
    // The position in the strip is the fallback colour for a stream that has no threshold line.
    std::size_t colour = k;
    for (std::size_t t = 0; t < session_.thresholds.size(); ++t)
      if (session_.thresholds[t].stream == s.stream) colour = t;  // the colour of the stream's threshold line
    bars->setPen(Qt::NoPen);
    bars->setBrush(series_color(colour));
    bars->setWidth(width * 0.8);
    QVector<double> keys, values;
    for (std::size_t m = 0; m < s.percent_above_by_minute.size(); ++m) {
      if (!s.percent_above_by_minute[m]) continue;
      keys.push_back(static_cast<double>(m) + 0.1 + width * (static_cast<double>(k) + 0.5));
      values.push_back(*s.percent_above_by_minute[m]);
    }
    bars->setData(keys, values, true);
  }
}

int SessionChart::item_count() const { return static_cast<int>(session_.figures.rewards_by_minute.size()); }

// Reads the middle of the minute: item 2 is told as at 2.5 minutes, or 150 s, the place where
// item_x puts the cursor.
QString SessionChart::item_text(int index) const { return text_at(index + 0.5); }

std::optional<int> SessionChart::item_at(QPointF pixel) const {
  const double minutes = plot()->xAxis->pixelToCoord(pixel.x());
  // The sign is tested before the cast, which cuts towards zero and would turn -0.4 into minute 0.
  if (minutes < 0 || minutes >= item_count()) return std::nullopt;
  return static_cast<int>(minutes);
}

// Labels go first, flags before numbers, and the first kind with a text under the pointer answers
// alone. Elsewhere the pointer must be inside the main plot or the strip; over the title or the
// legend the text is empty.
QString SessionChart::hover_text(QPointF pixel) const {
  // A flag or a number names everything it stands for in full.
  for (const ChartLabels* labels : {flags_, numbers_}) {
    const QStringList texts = labels->texts_at(pixel);
    if (!texts.isEmpty()) return texts.join(QStringLiteral("; "));
  }
  const QCPAxisRect* inside = nullptr;
  for (QCPAxisRect* rect : {plot()->axisRect(), percent_strip_})
    if (rect != nullptr && rect->rect().contains(pixel.toPoint())) inside = rect;
  if (inside == nullptr) return {};
  // The main time axis serves for the strip as well, since both share their range and their left
  // and right edges.
  const double minutes = plot()->xAxis->pixelToCoord(pixel.x());
  if (minutes < 0 || minutes > std::max(session_.figures.seconds / 60, double(item_count()))) return {};
  return text_at(minutes);
}

// Collects what holds at one moment, in a fixed order. Values kept by minute and the marks are
// taken for the whole minute around it, while thresholds, periods and artifact spans are tested
// against the exact second.
QString SessionChart::text_at(double minutes) const {
  const double seconds = minutes * 60;
  // The index counts from 0 and the text from 1: 2.5 minutes gives index 2 and "minute 3".
  // Negative input is raised to 0 first, as it has no valid unsigned value.
  const auto minute = static_cast<std::size_t>(std::max(0.0, minutes));
  QStringList parts;
  parts << QStringLiteral("%1 (minute %2)").arg(clock_text(seconds)).arg(minute + 1);
  const auto& by_minute = session_.figures.rewards_by_minute;
  if (minute < by_minute.size()) parts << QStringLiteral("%1 rewards in this minute").arg(by_minute[minute]);
  for (const auto& t : session_.thresholds)
    if (const auto v = session::drawn_step_at(t, seconds))
      parts << QStringLiteral("threshold (%1): %2").arg(t.stream).arg(figure(*v));
  if (brain_)
    for (const analysis::StreamFigures& s : brain_->streams) {
      // The list may end before this minute, and a minute within it may have no value, so both are
      // tested before reading.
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
    // Both ends belong to the period, so two periods that touch are both named at the second they
    // share.
    if (seconds >= period.start && seconds <= period.end)
      parts << QStringLiteral("feedback period %1 (%2 to %3)")
                   .arg(i + 1)
                   .arg(clock_text(period.start), clock_text(period.end));
  }
  const auto tell = [&](const artifacts::ArtifactSpan& span, const QString& what) {
    // Unlike a period, a span does not include its end: one from 60 s to 62 s is told at 61.9 s
    // but not at 62 s.
    if (seconds < artifacts::seconds_of(span.from) || seconds >= artifacts::seconds_of(span.to)) return;
    const std::string_view cause = artifacts::cause_name(span.cause);
    parts << what.arg(
        clock_text(artifacts::seconds_of(span.from)), clock_text(artifacts::seconds_of(span.to)),
        span.channel ? QStringLiteral("channel %1").arg(*span.channel + 1) : QStringLiteral("all channels"),
        QString::fromLatin1(cause.data(), static_cast<qsizetype>(cause.size())));
  };
  if (brain_)
    for (const artifacts::ArtifactSpan& span : brain_->excluded)
      tell(span, QStringLiteral("artifact %1 to %2 (%3, %4) left out of the band figures"));
  for (const artifacts::ArtifactSpan& span : suggestions_)
    tell(span, QStringLiteral("suggested artifact %1 to %2 (%3, %4), not judged yet: kept in the figures"));
  for (const auto& mark : session_.marks)
    if (std::floor(mark.time / 60) == std::floor(minutes))
      parts << QStringLiteral("mark at %1: %2")
                   .arg(clock_text(mark.time), mark.text.empty() ? QStringLiteral("Mark") : suite_text(mark.text));
  return parts.join(QStringLiteral("; "));
}

}  // namespace pravex::gui::charts
