/*
 * Draws dated training sessions as stacked panels over one shared date axis, and turns a place on
 * the plot back into a session. The constructor makes the class box and view tabs, picks a class
 * and calls rebuild; show_protocol and show_view change one setting and call it again. rebuild
 * empties the plot, refills shown_ from all_, has build_training or build_brain add panels, then
 * sets ranges, margins and legends. An index into shown_ is the item number everywhere, so indexes
 * and panel pointers hold only until the next rebuild.
 */
#include "gui/charts/progress_chart.hpp"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "analysis/client_progress.hpp"
#include "analysis/trend.hpp"
#include "clients/protocols.hpp"
#include "common/text.hpp"
#include "gui/charts/chart_style.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"
#include "session/figures_text.hpp"

namespace pravex::gui::charts {

namespace {

using analysis::ProgressSession;

// Furthest horizontal distance, in pixels, at which item_at still picks a session.
constexpr double kPickPixels = 12;
// Half the width of the keyboard cursor, in pixels: place_cursor goes this far to either side.
constexpr double kCursorPixels = 9;
constexpr double kSecondsPerDay = 86400;

QString figure(double value) { return QString::fromStdString(session::figure_text(value)); }
QString utf8(const std::string& text) { return QString::fromStdString(text); }

// Seconds since 1970 (UTC), as the date ticker takes them.
double x_of(const ProgressSession& s) { return *analysis::days_of_start(s.figures.start) * kSecondsPerDay; }

// The class code with its protocol name in brackets, or the bare code when no name is known for
// it.
QString class_words(const std::string& code) {
  const auto name = clients::ProtocolName(code);
  return name ? QStringLiteral("%1 (%2)").arg(utf8(code), utf8(*name)) : utf8(code);
}

// Adds a graph on one panel's own axes. The plot owns it, so rebuild's clearPlottables deletes it.
// Its name reaches a legend only through the loop at the end of rebuild, as automatic legend
// entries are off.
QCPGraph* series(QCPAxisRect* rect, const QString& name, const QColor& color, QCPScatterStyle::ScatterShape shape,
                 Qt::PenStyle line = Qt::SolidLine) {
  QCPGraph* g = rect->parentPlot()->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  g->setName(name);
  g->setPen(QPen(color, 1.5, line));
  g->setScatterStyle(QCPScatterStyle(shape, color, 7));
  return g;
}

// The title of each stream as the latest session that measured it named it.
std::map<unsigned, QString> stream_titles(const std::vector<ProgressSession>& sessions) {
  std::map<unsigned, QString> out;
  // Walks from the newest session back; emplace keeps an entry that is already there, so the
  // newest title wins. This relies on the sessions being sorted by date.
  for (auto s = sessions.rbegin(); s != sessions.rend(); ++s)
    for (const analysis::StreamProgress& p : s->streams) out.emplace(p.stream, utf8(analysis::band_title(p)));
  // Streams that have a threshold but no band figures get a plain numbered name. With this pass
  // every stream in the figures has an entry, which the titles.at() calls depend on: at() throws
  // on a missing key.
  for (const ProgressSession& s : sessions)
    for (const session::ThresholdFigures& t : s.figures.thresholds)
      out.emplace(t.stream, QStringLiteral("Stream %1").arg(t.stream));
  return out;
}

// The name of each channel, taken from the newest session that has it, as in stream_titles.
// Channel numbers count from 0 and are shown from 1: channel 0 without a site reads "channel 1".
std::map<std::size_t, QString> channel_sites(const std::vector<ProgressSession>& sessions) {
  std::map<std::size_t, QString> out;
  for (auto s = sessions.rbegin(); s != sessions.rend(); ++s)
    for (const analysis::ChannelProgress& c : s->channels)
      out.emplace(c.channel, c.site.empty() ? QStringLiteral("channel %1").arg(c.channel + 1) : suite_text(c.site));
  return out;
}

// The session's figures for one stream, or null when it has none. The pointer goes into `s` and is
// valid only as long as that session is.
const analysis::StreamProgress* stream_of(const ProgressSession& s, unsigned stream) {
  for (const auto& p : s.streams)
    if (p.stream == stream) return &p;
  return nullptr;
}

// Like stream_of, for a channel: null when the session did not measure it.
const analysis::ChannelProgress* channel_of(const ProgressSession& s, std::size_t channel) {
  for (const auto& c : s.channels)
    if (c.channel == channel) return &c;
  return nullptr;
}

// A graph the panel's legend leaves out (a trend line: its words are in its series' name).
constexpr const char* kUnlisted = "unlisted";

// "trend +0.12 uV per session (95 %: 0.05 to 0.19, 14 sessions)".
QString trend_words(const analysis::Trend& t, const QString& unit) {
  const auto& s = t.per_session;
  // The slope is turned into text first because the plus sign depends on that text: a positive
  // slope that is rounded to "0" is shown without a sign.
  const QString slope = figure(s.slope);
  return QStringLiteral("trend %1%2%3 per session (95 %: %4 to %5, %6 sessions)")
      .arg(s.slope > 0 && slope != QStringLiteral("0") ? QStringLiteral("+") : QString(), slope,
           unit.isEmpty() ? QString() : QStringLiteral(" ") + unit, figure(s.low), figure(s.high))
      .arg(t.sessions);
}

// The least-squares line through (x, value) drawn from the first to the last session, and
// its words; nothing with fewer than 3 values or when they are all of one day.
QString add_trend(QCPAxisRect* rect, const std::vector<std::pair<double, double>>& points, const QColor& color,
                  const QString& unit) {
  // `points` must be in date order, as the first and last entries give the ends of the line. An
  // empty result tells the caller to leave the series' name as it is.
  if (points.empty()) return {};
  // Days from the first session: the line's intercept is then a value near the data.
  const double first = points.front().first;
  std::vector<analysis::TrendPoint> trend_points;
  for (const auto& [x, v] : points) trend_points.push_back({(x - first) / kSecondsPerDay, v});
  const auto t = analysis::fit_trend(trend_points);
  if (!t || !t->per_week) return {};
  const QString words = trend_words(*t, unit);
  QCPGraph* line = series(rect, words, color.lighter(130), QCPScatterStyle::ssNone, Qt::DashDotLine);
  line->setProperty(kUnlisted, true);
  // Two points are enough for a straight line. The fitted slope is per week while x is in seconds,
  // hence the division by 86400 and by 7: a session 14 days after the first is 1209600 s away,
  // which is 2 weeks, so its value is intercept + 2 * slope. The words, by contrast, give the
  // slope per session.
  for (const double x : {first, points.back().first})
    line->addData(x, t->per_week->intercept + t->per_week->slope * (x - first) / kSecondsPerDay / 7);
  return words;
}

// Pre and post baselines as two points joined by a thin line; `listed`: named in the legend
// (once per panel).
void add_baselines(QCPAxisRect* rect, const std::vector<std::array<double, 3>>& pairs, const QColor& color,
                   bool listed) {
  // Each entry of `pairs` is x, the value before and the value after, with NaN for a missing one.
  // A missing value drops its own point and the joining line, but the other point is still drawn.
  if (pairs.empty()) return;
  QCPGraph* pre = series(rect, QStringLiteral("Before feedback"), color, QCPScatterStyle::ssTriangleInverted);
  QCPGraph* post = series(rect, QStringLiteral("After feedback"), color, QCPScatterStyle::ssTriangle);
  for (QCPGraph* g : {pre, post}) {
    // No line within either graph: it would run from session to session, while the lines wanted
    // here join the two points of one session and are drawn as items below.
    g->setLineStyle(QCPGraph::lsNone);
    g->setProperty(kUnlisted, !listed);
  }
  for (const auto& [x, before, after] : pairs) {
    if (std::isfinite(before)) pre->addData(x, before);
    if (std::isfinite(after)) post->addData(x, after);
    if (!std::isfinite(before) || !std::isfinite(after)) continue;
    auto* join = new QCPItemLine(rect->parentPlot());
    join->setClipAxisRect(rect);
    // Ties both ends to this panel's axes, so that the coordinates set next are read as its dates
    // and values and not those of another panel.
    for (QCPItemPosition* end : {join->start, join->end})
      end->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    join->start->setCoords(x, before);
    join->end->setCoords(x, after);
    join->setPen(QPen(color, 1, Qt::DotLine));
  }
}

// Fits the value axis to its data with a tenth of the range to spare, and brings the lower end
// down to 0 or below. Values from 4 to 9 have a range of 5 and a pad of 0.5: the lower end would
// be 3.5 and becomes 0, the upper end is 9.5. A range without width is padded by a tenth of its
// upper end, at least 1.
void pad_values(QCPAxis* axis) {
  axis->rescale();
  const QCPRange r = axis->range();
  const double pad = r.size() > 0 ? r.size() * 0.1 : std::max(std::abs(r.upper) * 0.1, 1.0);
  axis->setRange(std::min(0.0, r.lower - pad), r.upper + pad);
}

}  // namespace

// `sessions` must be in date order, as the last one is taken for the latest. The tabs are added
// before currentChanged is connected, so adding them does not start a rebuild, and protocol_ is
// set before the first rebuild, which selects by it.
ProgressChart::ProgressChart(QWidget* parent, const std::string& client, std::vector<ProgressSession> sessions,
                             const std::string& protocol, OpenSession open_session)
    : ChartWindow(parent),
      client_(client),
      all_(std::move(sessions)),
      protocol_box_(new QComboBox(this)),
      view_tabs_(new QTabBar(this)) {
  const std::vector<std::string> classes = analysis::protocols_of(all_);
  for (const std::string& c : classes) protocol_box_->addItem(class_words(c), utf8(c));
  protocol_box_->setAccessibleName(QStringLiteral("Protocol class"));
  view_tabs_->addTab(QStringLiteral("&Training"));
  view_tabs_->addTab(QStringLiteral("&Brain"));
  view_tabs_->setAccessibleName(QStringLiteral("View"));
  auto* label = new QLabel(QStringLiteral("&Protocol class:"), this);
  label->setBuddy(protocol_box_);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(protocol_box_);
  row->addSpacing(16);
  row->addWidget(view_tabs_);
  row->addStretch(1);
  column()->insertLayout(0, row);
  // Tab goes as the window reads: the row above the chart first, then the chart (made
  // before them), then the buttons under it.
  setTabOrder(protocol_box_, view_tabs_);
  setTabOrder(view_tabs_, plot());

  // The class asked for, else the one of the latest session: what the client trains now.
  std::string first = common::upper_ascii(protocol);
  if (std::find(classes.begin(), classes.end(), first) == classes.end())
    first = all_.empty() ? std::string() : all_.back().protocol;
  protocol_ = first;
  // findData gives -1 when the class is not in the box, as with no sessions at all; the box is
  // then left alone.
  if (const int at = protocol_box_->findData(utf8(first)); at >= 0) protocol_box_->setCurrentIndex(at);
  // `activated` is sent when the user picks an entry, not on setCurrentIndex, so show_protocol can
  // set the box without being called again. Focus then goes to the plot, where the arrow keys move
  // the cursor; in the box they would change the class.
  connect(protocol_box_, &QComboBox::activated, this, [this](int index) {
    show_protocol(protocol_box_->itemData(index).toString().toStdString());
    plot()->setFocus();
  });
  connect(view_tabs_, &QTabBar::currentChanged, this,
          [this](int index) { show_view(static_cast<ProgressView>(index)); });
  if (open_session)
    connect(this, &ChartWindow::activated, this, [this, open_session](int index) {
      // shown_ is read when the item is activated, not when the connection is made, so the index
      // is looked up in the class shown at that moment.
      open_session(std::filesystem::path(shown_[static_cast<std::size_t>(index)].figures.file));
    });
  rebuild();
  // Not finish(): its cursor would lie on an axis rectangle that the next rebuild deletes;
  // each panel has a cursor of its own (place_cursor).
  readout()->setText(
      QStringLiteral("Hover over a session, or use the arrow keys, to read it; double-click or press Return to open "
                     "its chart."));
}

// Switches to another class, in any case of letters. Asking for the class already shown does
// nothing, which keeps the panels and saves a rebuild.
void ProgressChart::show_protocol(const std::string& protocol) {
  const std::string code = common::upper_ascii(protocol);
  if (code == protocol_) return;
  protocol_ = code;
  if (const int at = protocol_box_->findData(utf8(code)); at >= 0) protocol_box_->setCurrentIndex(at);
  rebuild();
}

// Reached both from a click on a tab and from code. The enum values are the tab positions, so the
// two must keep the same order.
void ProgressChart::show_view(ProgressView view) {
  if (view == view_) return;
  view_ = view;
  // When the call comes from code, moving the tab would send currentChanged and enter this method
  // a second time.
  const QSignalBlocker quiet(view_tabs_);
  view_tabs_->setCurrentIndex(static_cast<int>(view));
  rebuild();
}

// Appends a panel with its date axis, legend and hidden cursor. The three lists are extended
// together, so the same position in panels_, legends_ and cursors_ means the same panel; rebuild
// pairs them that way.
QCPAxisRect* ProgressChart::add_panel(const QString& axis_title) {
  QCustomPlot* p = plot();
  auto* rect = new QCPAxisRect(p);
  // Row 0 is left free for the title, so the first panel goes in row 1.
  const int row = static_cast<int>(panels_.size()) + 1;
  p->plotLayout()->addElement(row, 0, rect);
  rect->axis(QCPAxis::atLeft)->setLabel(axis_title);
  QCPAxis* dates = rect->axis(QCPAxis::atBottom);
  QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
  ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
  // Must match x_of, which counts in UTC. With local time, a session at 23:30 would be labelled
  // with the next day one zone further east.
  ticker->setDateTimeSpec(Qt::UTC);
  ticker->setTickCount(6);
  dates->setTicker(ticker);
  // One legend per panel, beside it at its top: it never covers a point.  The room on its
  // left takes the half of the last date label that reaches past the panel.
  auto* side = new QCPLayoutGrid;
  // The order counts: the side grid joins the plot's layout first, then the legend joins the grid.
  // Only then does the legend belong to a plot, which setLayer needs to find the layer by its
  // name.
  p->plotLayout()->addElement(row, 1, side);
  side->setMargins(QMargins(40, 0, 0, 0));
  auto* legend = new QCPLegend;
  side->addElement(0, 0, legend);
  // An empty element takes the height left over, while the tiny stretch factor keeps the legend's
  // row as low as its entries allow, so the legend stays at the top.
  side->addElement(1, 0, new QCPLayoutElement(p));
  side->setRowStretchFactor(0, 0.001);
  legend->setLayer(QStringLiteral("legend"));
  legend->setVisible(true);
  // Keeps the legend column as narrow as its content, leaving the remaining width to the panels.
  p->plotLayout()->setColumnStretchFactor(1, 0.001);
  legends_.push_back(legend);

  auto* cursor = new QCPItemRect(p);
  cursor->setClipAxisRect(rect);
  for (QCPItemPosition* corner : {cursor->topLeft, cursor->bottomRight}) {
    corner->setAxes(dates, rect->axis(QCPAxis::atLeft));
    corner->setAxisRect(rect);
    // The x of each corner is a date, but its y is a share of the panel's height, 0 at the top and
    // 1 at the bottom. The cursor thus fills the panel whatever the value axis shows.
    corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
  }
  cursor->setPen(QPen(QColor(20, 20, 120), 2));
  cursor->setBrush(QColor(20, 20, 120, 30));
  cursor->setVisible(false);
  cursors_.push_back(cursor);
  panels_.push_back(rect);
  return rect;
}

// Builds the whole plot anew from all_, protocol_ and view_. Pointers taken earlier from panels(),
// and any graph, item or axis of the plot, are gone afterwards.
void ProgressChart::rebuild() {
  QCustomPlot* p = plot();
  // Graphs and items go first because they refer to axes that clearing the layout deletes.
  // simplify then removes the emptied rows and columns, so that the new panels start from a clean
  // grid.
  p->clearPlottables();
  p->clearItems();
  p->plotLayout()->clear();
  p->plotLayout()->simplify();
  // The plot's own legend and axes went with the layout; the panels' take their place.
  p->legend = nullptr;
  p->setAutoAddPlottableToLegend(false);
  panels_.clear();
  legends_.clear();
  cursors_.clear();

  shown_.clear();
  undated_ = 0;
  for (const ProgressSession& s : analysis::sessions_of_protocol(all_, protocol_)) {
    // Lets only sessions with a readable start into shown_. x_of dereferences that start without a
    // check and depends on this filter.
    if (analysis::days_of_start(s.figures.start))
      shown_.push_back(s);
    else
      ++undated_;
  }
  const QString who = suite_text(client_);
  setWindowTitle(QStringLiteral("Progress of %1").arg(who));
  title_ = QStringLiteral("Progress of %1, %2: %3 sessions").arg(who, class_words(protocol_)).arg(shown_.size());
  if (undated_ > 0) title_ += QStringLiteral(" (%1 without a date not shown)").arg(undated_);
  add_title(p, title_);
  if (view_ == ProgressView::training)
    build_training();
  else
    build_brain();

  // The panels share the date axis: one range, the labels under the last panel only.
  double lo = shown_.empty() ? 0 : x_of(shown_.front()), hi = shown_.empty() ? kSecondsPerDay : x_of(shown_.back());
  // Room at both ends: 4 % of the span, but at least a day. Sessions over 100 days get 4 days on
  // each side, those within 25 days get one. A single session, whose span is 0, stands in the
  // middle of two days.
  const double pad = std::max((hi - lo) * 0.04, kSecondsPerDay);
  // One margin group gives the panels equal left and right margins, however wide their value
  // labels are, so that a session is at the same x in each of them.
  auto* margins = new QCPMarginGroup(p);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    QCPAxisRect* rect = panels_[i];
    rect->axis(QCPAxis::atBottom)->setRange(lo - pad, hi + pad);
    rect->axis(QCPAxis::atBottom)->setTickLabels(rect == panels_.back());
    rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    pad_values(rect->axis(QCPAxis::atLeft));
    // A graph goes to the legend of the panel that holds its date axis. Trend lines and repeated
    // baselines carry the unlisted mark and are passed over.
    for (int g = 0; g < p->graphCount(); ++g)
      if (p->graph(g)->keyAxis()->axisRect() == rect && !p->graph(g)->property(kUnlisted).toBool())
        p->graph(g)->addToLegend(legends_[i]);
  }
  // There is at least one panel here: build_training adds two in any case, and build_brain adds an
  // empty one when it has nothing to draw.
  panels_.back()->axis(QCPAxis::atBottom)->setLabel(QString::fromLatin1(kSessionAxisTitle));
  // Code that asks the plot for its axes finds the top panel's.
  p->xAxis = panels_.front()->axis(QCPAxis::atBottom);
  p->yAxis = panels_.front()->axis(QCPAxis::atLeft);
  p->xAxis2 = panels_.front()->axis(QCPAxis::atTop);
  p->yAxis2 = panels_.front()->axis(QCPAxis::atRight);

  const QString view_words = view_ == ProgressView::training
                                 ? QStringLiteral(
                                       "Panels: rewards per feedback minute, feedback minutes and each "
                                       "stream's last threshold")
                                 : QStringLiteral(
                                       "Panels: each stream's mean band amplitude beside its last "
                                       "threshold, and the theta/beta ratio per channel, with trend lines "
                                       "and the baselines before and after feedback");
  // Named by its title, as the session chart is: what a screen reader says first, and a
  // saved PDF's document title.
  p->setAccessibleName(title_);
  p->setAccessibleDescription(QStringLiteral("Sessions by date. %1. Left and Right arrow keys move from session to "
                                             "session; Return opens the session's chart.")
                                  .arg(view_words));
  setAccessibleName(p->accessibleName());
  // The replot has to come before select: it lays out the new panels, and place_cursor works in
  // pixels that depend on their size.
  p->replot();
  // The new cursors are hidden, so the current item is selected again. It is the index that is
  // kept, not the session: after a change of class, index 3 is the fourth session of the new
  // class.
  if (current() >= 0 && current() < item_count()) select(current());
}

void ProgressChart::build_training() {
  QCPAxisRect* rate_panel = add_panel(QString::fromLatin1(kRateAxisTitle));
  QCPAxisRect* minutes_panel = add_panel(QString::fromLatin1(kFeedbackAxisTitle));
  QCPGraph* rate =
      series(rate_panel, QString::fromLatin1(kRateAxisTitle), kRewardColor.darker(140), QCPScatterStyle::ssCircle);
  QCPGraph* minutes =
      series(minutes_panel, QString::fromLatin1(kFeedbackAxisTitle), QColor(60, 150, 60), QCPScatterStyle::ssSquare);
  const auto titles = stream_titles(shown_);
  std::map<unsigned, QCPGraph*> thresholds;
  QCPAxisRect* threshold_panel = nullptr;
  // Collects the streams first, with no graph yet, so that the threshold panel is added only if
  // some session has a threshold. The map is ordered by stream number, and colours are given out
  // in that order.
  for (const ProgressSession& s : shown_)
    for (const auto& t : s.figures.thresholds) thresholds.emplace(t.stream, nullptr);
  if (!thresholds.empty()) {
    threshold_panel = add_panel(QString::fromLatin1(kLastThresholdAxisTitle));
    std::size_t k = 0;
    for (auto& [stream, graph] : thresholds)
      graph = series(threshold_panel, titles.at(stream), series_color(k++), QCPScatterStyle::ssDiamond);
  }
  for (const ProgressSession& s : shown_) {
    const double x = x_of(s);
    // A session without feedback has no rate: a gap in that line, not a fall to zero.
    rate->addData(x, s.figures.rewards_per_minute ? *s.figures.rewards_per_minute : qQNaN());
    minutes->addData(x, s.figures.feedback_seconds / 60);
    // Each stream here was given its graph above, so the pointer is set. A session without this
    // stream adds no point at all, and the line runs on to the next one that has it, unlike the
    // gap in the rate.
    for (const auto& t : s.figures.thresholds) thresholds[t.stream]->addData(x, t.last);
  }
}

// One panel per stream with a mean amplitude in at least one shown session, then one panel shared
// by the channels that have a theta/beta ratio. Streams and channels are collected first, so that
// one measured in just a few sessions still gets its series, with gaps elsewhere.
void ProgressChart::build_brain() {
  const auto titles = stream_titles(shown_);
  std::set<unsigned> streams;
  for (const ProgressSession& s : shown_)
    for (const auto& p : s.streams)
      if (p.mean_amplitude) streams.insert(p.stream);
  // Counts on through the channels below, so they do not start again with the streams' colours:
  // after two streams the first channel takes colour 2.
  std::size_t k = 0;
  for (const unsigned stream : streams) {
    QCPAxisRect* panel = add_panel(QStringLiteral("\u00b5V"));
    const QColor color = series_color(k++);
    QCPGraph* amplitude = series(panel, titles.at(stream), color, QCPScatterStyle::ssCircle);
    QCPGraph* threshold =
        series(panel, QStringLiteral("Last threshold"), QColor(90, 90, 90), QCPScatterStyle::ssDiamond, Qt::DashLine);
    std::vector<std::pair<double, double>> points;
    std::vector<std::array<double, 3>> pairs;
    for (const ProgressSession& s : shown_) {
      const auto* p = stream_of(s, stream);
      const double x = x_of(s);
      // NaN breaks the line where the session has no value. `points`, which goes to the trend fit,
      // takes measured values only.
      amplitude->addData(x, p && p->mean_amplitude ? *p->mean_amplitude : qQNaN());
      threshold->addData(x, p && p->threshold_last ? *p->threshold_last : qQNaN());
      if (p && p->mean_amplitude) points.emplace_back(x, *p->mean_amplitude);
      // One baseline is enough for an entry; the missing one is passed as NaN, which add_baselines
      // leaves out.
      if (p && (p->pre || p->post)) pairs.push_back({x, p->pre.value_or(qQNaN()), p->post.value_or(qQNaN())});
    }
    // The band's name and its trend in one legend entry, the trend line itself unlisted.
    const QString trend = add_trend(panel, points, color, QStringLiteral("\u00b5V"));
    if (!trend.isEmpty()) amplitude->setName(amplitude->name() + QLatin1Char('\n') + trend);
    add_baselines(panel, pairs, color, true);
  }

  const auto sites = channel_sites(shown_);
  std::set<std::size_t> channels;
  for (const ProgressSession& s : shown_)
    for (const auto& c : s.channels)
      if (c.theta_beta) channels.insert(c.channel);
  if (!channels.empty()) {
    QCPAxisRect* panel = add_panel(QString::fromLatin1(kThetaBetaAxisTitle));
    bool first = true;
    for (const std::size_t channel : channels) {
      const QColor color = series_color(k++);
      QCPGraph* ratio = series(panel, sites.at(channel), color, QCPScatterStyle::ssCircle);
      std::vector<std::pair<double, double>> points;
      std::vector<std::array<double, 3>> pairs;
      for (const ProgressSession& s : shown_) {
        const auto* c = channel_of(s, channel);
        const double x = x_of(s);
        ratio->addData(x, c && c->theta_beta ? *c->theta_beta : qQNaN());
        if (c && c->theta_beta) points.emplace_back(x, *c->theta_beta);
        if (c && (c->pre || c->post)) pairs.push_back({x, c->pre.value_or(qQNaN()), c->post.value_or(qQNaN())});
      }
      const QString trend = add_trend(panel, points, color, {});
      if (!trend.isEmpty()) ratio->setName(ratio->name() + QLatin1Char('\n') + trend);
      add_baselines(panel, pairs, color, first);
      // The channels share this panel, so its legend names the baselines once, for the first
      // channel that has some. If channel 0 has none and channel 1 does, `first` is still true at
      // channel 1 and its pair is listed.
      first = first && pairs.empty();
    }
  }
  if (panels_.empty()) {
    // Nothing measured: say why on an empty panel rather than show a blank window.
    QCPAxisRect* panel = add_panel(QStringLiteral("Band amplitude (\u00b5V)"));
    auto* why = new QCPItemText(plot());
    why->setClipAxisRect(panel);
    why->position->setAxisRect(panel);
    why->position->setType(QCPItemPosition::ptAxisRectRatio);
    // Half of the panel's width and height, its middle. The coordinates are set after the type
    // because a change of type converts the ones already there.
    why->position->setCoords(0.5, 0.5);
    QString cause;
    // From the newest session back, stopping at the first one that gives a reason.
    for (auto s = shown_.rbegin(); s != shown_.rend() && cause.isEmpty(); ++s) cause = suite_text(s->brain_error);
    why->setText(QStringLiteral("No EEG figures in these sessions") +
                 (cause.isEmpty() ? QString() : QStringLiteral(":\n") + cause));
  }
}

// No range check: `index` must be from 0 to item_count() - 1. The same holds for item_text.
double ProgressChart::item_x(int index) const { return x_of(shown_[static_cast<std::size_t>(index)]); }

// Builds the parts for the view being shown and joins them with "; ", the separator at which
// tooltip_lines starts a new line. A title containing it would be split there too.
QString ProgressChart::item_text(int index) const {
  const ProgressSession& s = shown_[static_cast<std::size_t>(index)];
  const session::SessionFigures& f = s.figures;
  QStringList parts;
  parts << QStringLiteral("Session %1 of %2: %3, %4")
               .arg(index + 1)
               .arg(shown_.size())
               .arg(to_qstring(std::filesystem::path(f.file).filename()),
                    utf8(*f.start).replace(QLatin1Char('T'), QLatin1Char(' ')));
  // Titles come from all the shown sessions, not just this one, so a stream has the same name here
  // as in the legend even if this session named it differently.
  const auto titles = stream_titles(shown_);
  if (view_ == ProgressView::training) {
    parts << (f.rewards_per_minute ? QStringLiteral("%1 rewards per feedback minute").arg(figure(*f.rewards_per_minute))
                                   : QStringLiteral("no feedback"));
    parts << QStringLiteral("%1 feedback minutes").arg(figure(f.feedback_seconds / 60));
    for (const auto& t : f.thresholds)
      parts << QStringLiteral("last threshold %1: %2").arg(titles.at(t.stream), figure(t.last));
    return parts.join(QStringLiteral("; "));
  }
  // The reason is one more part, not a replacement: figures the session does have still follow it.
  if (!s.brain_error.empty()) parts << QStringLiteral("no EEG figures: %1").arg(suite_text(s.brain_error));
  const auto optional = [](const std::optional<double>& v) { return v ? figure(*v) : QStringLiteral("none"); };
  for (const auto& p : s.streams) {
    QString text = QStringLiteral("%1: mean %2 \u00b5V, last threshold %3")
                       .arg(titles.at(p.stream), optional(p.mean_amplitude), optional(p.threshold_last));
    if (p.percent_above) text += QStringLiteral(", %1 % above").arg(figure(*p.percent_above));
    if (p.pre || p.post) text += QStringLiteral(" (before %1, after %2)").arg(optional(p.pre), optional(p.post));
    parts << text;
  }
  const auto sites = channel_sites(shown_);
  for (const auto& c : s.channels) {
    QString text = QStringLiteral("theta/beta %1: %2").arg(sites.at(c.channel), optional(c.theta_beta));
    if (c.pre || c.post) text += QStringLiteral(" (before %1, after %2)").arg(optional(c.pre), optional(c.post));
    parts << text;
  }
  return parts.join(QStringLiteral("; "));
}

// Finds the panel under the pixel, then the session nearest to it by horizontal distance; the
// height within the panel does not matter. Outside the panels, or with no session within 12
// pixels, there is none. With sessions at 100 and 110, a pixel at 103 gives the first (3 against
// 7). At 105 both are 5 away, and `<=` lets the later one win.
std::optional<int> ProgressChart::item_at(QPointF pixel) const {
  for (QCPAxisRect* rect : panels_) {
    if (!rect->rect().contains(pixel.toPoint())) continue;
    const QCPAxis* dates = rect->axis(QCPAxis::atBottom);
    std::optional<int> best;
    double nearest = kPickPixels;
    for (int i = 0; i < item_count(); ++i) {
      const double distance = std::abs(dates->coordToPixel(item_x(i)) - pixel.x());
      if (distance <= nearest) {
        nearest = distance;
        best = i;
      }
    }
    return best;
  }
  return std::nullopt;
}

// Replaces the default span of ±0.5, which on this axis would be half a second either way. The
// date is turned into a pixel, moved 9 pixels to each side and turned back, so the cursor is 18
// pixels wide at any date range. It does not replot; the caller has to.
void ProgressChart::place_cursor(int index) {
  for (QCPItemRect* cursor : cursors_) {
    const QCPAxis* dates = cursor->topLeft->keyAxis();
    const double x = dates->coordToPixel(item_x(index));
    cursor->topLeft->setCoords(dates->pixelToCoord(x - kCursorPixels), 0);
    cursor->bottomRight->setCoords(dates->pixelToCoord(x + kCursorPixels), 1);
    cursor->setVisible(true);
  }
}

// Uses the same pick as a double click, so the tooltip describes the session that item_at would
// give for that place.
QString ProgressChart::hover_text(QPointF pixel) const {
  const auto index = item_at(pixel);
  return index ? item_text(*index) : QString();
}

}  // namespace pravex::gui::charts
