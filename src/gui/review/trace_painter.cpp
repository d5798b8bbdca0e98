#include "gui/review/trace_painter.hpp"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "actions/listing_lines.hpp"
#include "gui/common/axis_labels.hpp"
#include "gui/common/focus_frame.hpp"
#include "gui/common/suite_text.hpp"
#include "rawfile/action_code.hpp"
#include "review/event_layout.hpp"
#include "review/line_lookup.hpp"
#include "review/trace_columns.hpp"

namespace pravex::gui {

namespace {

using rawfile::ActionKind;

const QColor kPeriodShade(214, 238, 214);
const QColor kOwnScaleColour(190, 90, 0);   // a channel's label when its scale is its own
const QColor kOffScaleColour(210, 30, 30);  // where a trace runs beyond its band
const QColor kBandLine(225, 225, 225);
const QColor kMarkColour(200, 100, 0);
const QColor kPauseColour(90, 90, 90);
const QColor kRewardColour(0, 140, 60);
const QColor kKeyColour(90, 90, 200);
const QColor kFlagColour(150, 60, 150);
const QColor kCursorColour(220, 0, 0);

// The buffer keeps its capacity from one paint to the next. Its contents last only until `points`
// is asked to fill it again, so a channel has to be drawn before the next one is fetched.
std::vector<review::TracePoint>& scratch() {
  static thread_local std::vector<review::TracePoint> points;
  return points;
}

QString without_time(std::string_view line) {
  // " 12:07.50  Threshold  ..." -> "Threshold ...": the words after the time, blanks folded.
  std::size_t at = line.find_first_not_of(' ');
  // Both failed searches must end at `line.size()`, since `substr` throws for a position past the
  // end. A blank line, or one that holds only a time, therefore gives an empty text.
  at = at == std::string_view::npos ? line.size() : line.find(' ', at);
  if (at == std::string_view::npos) at = line.size();
  return suite_text(line.substr(at)).simplified();
}

// Calls draw(index) for the first of `times` (rising) in each pixel column of [first, last]
// and no more: however many items a page holds, the work follows the width.
template <typename TimeOf, typename Draw>
void each_column(std::size_t count, TimeOf time_of, double first, double last, double per_pixel, Draw draw) {
  // A binary search finds the first item at or after `first`, which is why the times have to be in
  // rising order.
  std::size_t lo = 0, hi = count;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (time_of(mid) < first)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::size_t i = lo;
  while (i < count) {
    const double t = time_of(i);
    if (t > last) break;
    draw(i);
    // Skip to the next column.
    const double next = t + std::max(per_pixel, 1e-9);
    std::size_t a = i + 1, b = count;
    while (a < b) {
      const std::size_t mid = (a + b) / 2;
      if (time_of(mid) < next)
        a = mid + 1;
      else
        b = mid;
    }
    i = a;
  }
}

// A text box that starts right of its line at `x`, turned to end left of the line where it
// would run past the right edge of `bounds` (a mark at the page's end kept its text whole).
QRectF inside_right(QRectF box, double x, const QRect& bounds) {
  if (box.right() > bounds.right() && x - (box.left() - x) - box.width() >= bounds.left())
    box.moveRight(x - (box.left() - x));
  return box;
}

}  // namespace

TraceLook review_trace_look() { return TraceLook{QColor(20, 40, 110), QColor(Qt::white), 0}; }

// `QRect::bottom()` is the last row inside the rectangle, hence the ones in the sums. With an area
// of 400 rows from 0 and a line height of 16, the strip takes rows 0 to 23, the axis 377 to 398,
// and the bands the 353 rows from 24 to 376 between them.
TraceGeometry trace_geometry(QRect area, const TraceScene& scene, const QFontMetrics& metrics) {
  TraceGeometry g;
  g.area = area;
  g.channels = scene.recording ? static_cast<int>(scene.recording->channels.size()) : 0;
  // This text and the "5000 µV" below set a least width, so the column has room for the scale
  // figures even when the channel labels are short.
  int widest = metrics.horizontalAdvance(QStringLiteral("Ch 16 "));
  if (scene.recording)
    for (const auto& ch : scene.recording->channels)
      widest = std::max(widest, metrics.horizontalAdvance(suite_text(ch->label)) + metrics.averageCharWidth());
  widest = std::max(widest, metrics.horizontalAdvance(QStringLiteral("5000 µV")));
  g.label_width = widest + 14;  // room for the scale bar at the column's right edge
  const int line = metrics.height();
  g.events = QRect(area.left() + g.label_width, area.top(), area.width() - g.label_width, line + 8);
  g.axis = QRect(g.events.left(), area.bottom() - line - 6, g.events.width(), line + 6);
  g.traces = QRect(g.events.left(), g.events.bottom() + 1, g.events.width(), g.axis.top() - g.events.bottom() - 1);
  // Kept as a fraction so that the bands fill the height exactly: 353 rows for 4 channels give
  // 88.25 each. Without channels it is 0 instead of a division by zero.
  g.band_height = g.channels > 0 ? static_cast<double>(g.traces.height()) / g.channels : 0;
  return g;
}

// Does not clamp, so a sample outside the page gives an x outside the bands. With the bands at x
// 70 and 730 wide, and a page from 1000 that is 1460 wide, sample 1730 falls at x 435.
// `page.width` must not be 0.
double x_of_sample(const TraceGeometry& g, const review::Page& page, double sample) {
  return g.traces.left() + (sample - page.start) / page.width * g.traces.width();
}

// The inverse of `x_of_sample`: x 435 in the same example gives 1730 again. The least width of 1
// avoids a division by zero while the widget is too narrow for bands.
double sample_at_x(const TraceGeometry& g, const review::Page& page, double x) {
  return page.start + (x - g.traces.left()) / std::max(1, g.traces.width()) * page.width;
}

// The range check also rules out bands without height, so the division is by a positive number.
// With the top at 24 and bands of 88.25, y 200 gives 176 / 88.25 = 1.99 and so band 1. The clamp
// holds back rounding at the lower edge.
int band_at(const TraceGeometry& g, double y) {
  if (g.channels <= 0 || y < g.traces.top() || y >= g.traces.top() + g.traces.height()) return -1;
  return std::clamp(static_cast<int>((y - g.traces.top()) / g.band_height), 0, g.channels - 1);
}

// Looks at x only, so it also holds beside the event strip and the axis; a caller that needs a
// channel must ask `band_at` as well.
bool in_labels(const TraceGeometry& g, double x) { return x >= g.area.left() && x < g.traces.left(); }

QString time_texts(const review::ReviewRecording& r, double sample) {
  const double seconds = review::seconds_of(r.timeline, sample);
  return QStringLiteral("%1  %2").arg(QString::fromStdString(review::minutes_seconds(seconds, true)),
                                      QString::fromStdString(review::clock_time(r.start_of_day, seconds)));
}

namespace {

// What every layer of one page's painting reads: the painter, where things go, what is
// shown and the samples at the page's ends.
struct TraceCanvas {
  QPainter& p;
  const TraceGeometry& g;
  const TraceScene& scene;
  const review::ReviewRecording& r;
  double first = 0;      // the first sample shown
  double last = 0;       // the last sample shown
  double per_pixel = 1;  // samples per pixel
  QRect plot;            // the traces and the event strip
  QFontMetrics fm;
  double x_of(double sample) const { return x_of_sample(g, scene.page, sample); }
};

double trace_span_of(const TraceScene& scene, int channel) {
  return channel < static_cast<int>(scene.spans.size()) ? scene.spans[static_cast<std::size_t>(channel)] : 100.0;
}

// Feedback periods under everything.
void paint_period_shades(const TraceCanvas& c) {
  for (const review::FeedbackPeriod& period : review::periods_between(c.r.layout, c.first, c.last)) {
    const double a = std::max(c.x_of(static_cast<double>(std::min(period.start, period.end))), double(c.plot.left()));
    const double b = std::min(c.x_of(static_cast<double>(std::max(period.start, period.end))), double(c.plot.right()));
    c.p.fillRect(QRectF(a, c.plot.top(), std::max(1.0, b - a), c.plot.height()), kPeriodShade);
  }
}

// Bands: a faint middle line, the label and a scale bar per channel.
void paint_channel_bands(const TraceCanvas& c) {
  QPainter& p = c.p;
  const TraceGeometry& g = c.g;
  const double common = review::common_span(c.scene.spans);
  for (int ch = 0; ch < g.channels; ++ch) {
    const double top = g.traces.top() + ch * g.band_height;
    const double mid = top + g.band_height / 2;
    p.setPen(kBandLine);
    p.drawLine(QPointF(g.traces.left(), mid), QPointF(g.traces.right(), mid));
    const bool current = ch == c.scene.current_channel;
    const QRectF label(g.area.left() + 4, top, g.label_width - 18, g.band_height);
    if (current) p.fillRect(QRectF(g.area.left(), top, g.label_width - 12, g.band_height), QColor(255, 236, 160));
    p.setPen(Qt::black);
    QFont bold = p.font();
    bold.setBold(current);
    p.setFont(bold);
    const double span = trace_span_of(c.scene, ch);
    // A channel scaled on its own is marked, so that no one compares it with the others.
    const bool own = span != common;
    if (own) p.setPen(kOwnScaleColour);
    p.drawText(
        label, Qt::AlignLeft | Qt::AlignVCenter,
        suite_text(c.r.channels[static_cast<std::size_t>(ch)]->label) + (own ? QStringLiteral(" *") : QString()));
    bold.setBold(false);
    p.setFont(bold);
    const double bar_uv = review::scale_bar_microvolts(span);
    const double bar = bar_uv / span * g.band_height;
    const double bx = g.traces.left() - 6;
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(bx, mid - bar / 2), QPointF(bx, mid + bar / 2));
    if (g.band_height >= 2.2 * c.fm.height()) {
      p.setPen(own ? kOwnScaleColour : QColor(Qt::darkGray));
      p.drawText(QRectF(g.area.left() + 4, mid + c.fm.height() * 0.2, g.label_width - 18, c.fm.height()),
                 Qt::AlignLeft | Qt::AlignTop, QStringLiteral("%1 µV").arg(bar_uv));
    }
  }
}

// One channel's trace, clipped to its band.  A value beyond the band is held at its edge
// and marked there, never lost off the band.
void paint_channel_trace(const TraceCanvas& c, int ch, std::vector<review::TracePoint>& points, QPolygonF& line,
                         QList<QPointF>& off_scale) {
  QPainter& p = c.p;
  const TraceGeometry& g = c.g;
  const double top = g.traces.top() + ch * g.band_height;
  const double mid = top + g.band_height / 2;
  const double per_uv = g.band_height / trace_span_of(c.scene, ch);
  const review::TraceColumns& columns = c.scene.filtered ? c.scene.filtered->columns(c.r, static_cast<std::size_t>(ch))
                                                         : c.r.channels[static_cast<std::size_t>(ch)]->columns;
  columns.points(c.first, c.last, g.traces.width(), points);
  p.setClipRect(QRectF(g.traces.left(), top, g.traces.width(), g.band_height));
  p.setPen(trace_pen(c.scene.look));
  line.clear();
  off_scale.clear();
  const double high = top + 1;
  const double low = top + g.band_height - 1;
  for (const review::TracePoint& pt : points) {
    if (std::isnan(pt.value)) {
      if (line.size() > 1) p.drawPolyline(line);
      line.clear();
      continue;
    }
    const double wanted = mid - pt.value * per_uv;
    const double y = std::clamp(wanted, high, low);
    if (wanted != y) off_scale.append(QPointF(c.x_of(pt.x), y));
    line.append(QPointF(c.x_of(pt.x), y));
  }
  if (line.size() > 1) p.drawPolyline(line);
  if (line.size() == 1) p.drawPoint(line.front());
  p.setPen(QPen(kOffScaleColour, 2));
  for (const QPointF& at : off_scale)
    p.drawLine(QPointF(at.x(), at.y() == high ? top : low - 3), QPointF(at.x(), at.y() == high ? top + 4 : low + 1));
}

void paint_channel_traces(const TraceCanvas& c) {
  c.p.setRenderHint(QPainter::Antialiasing, false);
  std::vector<review::TracePoint>& points = scratch();
  QPolygonF line;
  QList<QPointF> off_scale;
  for (int ch = 0; ch < c.g.channels; ++ch) paint_channel_trace(c, ch, points, line, off_scale);
}

// A mark: its line, and its text where the text before it leaves room.
void paint_mark(const TraceCanvas& c, const review::Marker& m, double x, double& last_text_right) {
  QPainter& p = c.p;
  p.setPen(QPen(kMarkColour, 2));
  p.drawLine(QPointF(x, c.g.events.top()), QPointF(x, c.g.traces.bottom()));
  const std::string* text = review::mark_text(c.r, m.event);
  if (text == nullptr || text->empty() || x <= last_text_right) return;
  const QString words = suite_text(*text);
  const QRectF box = inside_right(
      QRectF(x + 3, c.g.traces.top() + 2, c.fm.horizontalAdvance(words) + 6, c.fm.height() + 2), x, c.g.traces);
  p.fillRect(box, QColor(255, 248, 225));
  p.setPen(kMarkColour);
  p.drawText(box, Qt::AlignCenter, words);
  last_text_right = box.right();
}

// The recording's events: rewards as ticks, feedback starts, pauses and the end as dashed
// lines, marks with their texts.
void paint_recording_events(const TraceCanvas& c) {
  QPainter& p = c.p;
  const TraceGeometry& g = c.g;
  const auto& markers = c.r.layout.markers;
  const auto in_view = review::markers_between(c.r.layout, c.first, c.last);
  const std::size_t begin = static_cast<std::size_t>(in_view.data() - markers.data());
  double last_text_right = -1e9;
  each_column(
      in_view.size(), [&](std::size_t i) { return static_cast<double>(markers[begin + i].time); }, c.first, c.last,
      c.per_pixel,
      [&](std::size_t i) {
        const review::Marker& m = markers[begin + i];
        const double x = c.x_of(static_cast<double>(m.time));
        switch (m.kind) {
          case ActionKind::reward:
            p.setPen(QPen(kRewardColour, 1));
            p.drawLine(QPointF(x, g.events.top() + 2), QPointF(x, g.events.top() + 8));
            break;
          case ActionKind::feedback_start:
          case ActionKind::feedback_pause:
          case ActionKind::end:
            p.setPen(QPen(m.kind == ActionKind::end ? Qt::black : kPauseColour, 1, Qt::DashLine));
            p.drawLine(QPointF(x, g.events.top()), QPointF(x, g.traces.bottom()));
            break;
          default:
            if (rawfile::is_mark_kind(+m.kind)) paint_mark(c, m, x, last_text_right);
            break;
        }
      });
}

// Settings changes as small flags and keys as ticks, from the listing.
void paint_listing_ticks(const TraceCanvas& c) {
  if (c.scene.listing == nullptr || c.r.line_times.empty()) return;
  QPainter& p = c.p;
  const TraceGeometry& g = c.g;
  const actions::ViewerListing& listing = *c.scene.listing;
  const auto& times = c.r.line_times;
  auto line_sample = [&](std::size_t i) { return review::sample_of_hundredths(c.r.timeline, times[i]); };
  double flag_right = -1e9;
  each_column(times.size(), line_sample, c.first, c.last, c.per_pixel, [&](std::size_t i) {
    if (i >= listing.lines.size()) return;
    const actions::ViewerLine& ln = listing.lines[i];
    const double x = c.x_of(line_sample(i));
    if (ln.kind == actions::LineKind::key) {
      p.setPen(QPen(kKeyColour, 1));
      p.drawLine(QPointF(x, g.events.bottom() - 6), QPointF(x, g.events.bottom()));
    } else if (ln.kind == actions::LineKind::settings) {
      p.setPen(QPen(kFlagColour, 1));
      p.drawLine(QPointF(x, g.events.top() + 9), QPointF(x, g.events.bottom()));
      if (x > flag_right) {
        const QString words = without_time(actions::line_text(listing, i)).left(22);
        const QRectF flag = inside_right(
            QRectF(x + 1, g.events.top() + 9, c.fm.horizontalAdvance(words) + 6, g.events.height() - 10), x, g.events);
        p.fillRect(flag, QColor(245, 230, 245));
        p.drawText(flag, Qt::AlignCenter, words);
        flag_right = flag.right() + 4;
      }
    }
  });
}

// The cursor and the hover line, where they are on the page.
void paint_cursor_lines(const TraceCanvas& c) {
  const auto line_at = [&](const std::optional<double>& at, const QPen& pen) {
    if (!at || *at < c.first || *at > c.last) return;
    c.p.setPen(pen);
    const double x = c.x_of(*at);
    c.p.drawLine(QPointF(x, c.g.events.top()), QPointF(x, c.g.traces.bottom()));
  };
  line_at(c.scene.cursor, QPen(kCursorColour, 2));
  line_at(c.scene.hover, QPen(QColor(120, 120, 120), 1, Qt::DotLine));
}

// The time axis in m:ss from the start.
void paint_time_axis(const TraceCanvas& c) {
  QPainter& p = c.p;
  const TraceGeometry& g = c.g;
  p.setPen(Qt::black);
  p.drawLine(g.axis.topLeft(), g.axis.topRight());
  const double seconds = review::seconds_of(c.r.timeline, c.scene.page.width);
  const double step =
      review::tick_seconds(seconds, g.axis.width(), c.fm.horizontalAdvance(QStringLiteral("000:00.00")) + 16);
  const double rate = review::samples_per_second(c.r.timeline);
  const double from = std::ceil(c.first / rate / step - 1e-9) * step;
  std::vector<AxisTick> ticks;
  for (double t = from; t * rate <= c.last + 1e-6; t += step) {
    const double x = c.x_of(t * rate);
    p.drawLine(QPointF(x, g.axis.top()), QPointF(x, g.axis.top() + 4));
    ticks.push_back({x, QString::fromStdString(review::minutes_seconds(t + 1e-9, step < 1))});
  }
  for (const AxisLabel& label : axis_labels(ticks, g.area.left(), g.area.right(), c.fm, g.axis.top() + 4))
    p.drawText(label.box, Qt::AlignHCenter | Qt::AlignTop, label.text);
}

// The texts over the bands: what the display filters are, at the foot of the scale bars
// (the traces never look filtered without saying so), and the hover's time and clock, top
// right.
void paint_band_notes(const TraceCanvas& c) {
  QPainter& p = c.p;
  const TraceGeometry& g = c.g;
  const QString& filters = c.scene.filter_label;
  if (!filters.isEmpty()) {
    const QRectF box(g.traces.left() + 2, g.traces.bottom() - c.fm.height() - 3, c.fm.horizontalAdvance(filters) + 10,
                     c.fm.height() + 2);
    p.fillRect(box, QColor(255, 255, 255, 220));
    p.setPen(QColor(20, 20, 20));
    p.drawText(box, Qt::AlignCenter, filters);
  }
  if (c.scene.hover) {
    const QString text = time_texts(c.r, *c.scene.hover);
    const QRectF box(g.traces.right() - c.fm.horizontalAdvance(text) - 12, g.traces.top() + 2,
                     c.fm.horizontalAdvance(text) + 10, c.fm.height() + 2);
    p.fillRect(box, QColor(255, 255, 255, 220));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, text);
  }
}

}  // namespace

void paint_traces(QPainter& p, const TraceGeometry& g, const TraceScene& scene) {
  p.save();
  p.fillRect(g.area, Qt::white);
  // The bands and the strip above them on the chosen background; labels and the time axis
  // stay on white, where their texts are read.
  p.fillRect(g.traces.united(g.events), scene.look.background);
  if (scene.recording == nullptr) {
    p.restore();
    return;
  }
  const review::Page& page = scene.page;
  const TraceCanvas canvas{p,
                           g,
                           scene,
                           *scene.recording,
                           page.start,
                           page.start + page.width,
                           page.width / std::max(1, g.traces.width()),
                           g.traces.united(g.events),
                           p.fontMetrics()};
  paint_period_shades(canvas);
  paint_channel_bands(canvas);
  paint_channel_traces(canvas);
  // Events, listing ticks and the cursor over the traces and the event strip only.
  p.setClipRect(canvas.plot.adjusted(0, 0, 1, 1));
  paint_recording_events(canvas);
  paint_listing_ticks(canvas);
  paint_cursor_lines(canvas);
  p.setClipping(false);
  paint_time_axis(canvas);
  paint_band_notes(canvas);
  if (scene.focused) draw_focus_frame(p, g.area);
  p.restore();
}

QString item_text_near(const TraceGeometry& g, const TraceScene& scene, double x, double pixels) {
  if (scene.recording == nullptr || scene.listing == nullptr) return {};
  const review::ReviewRecording& r = *scene.recording;
  const double sample = sample_at_x(g, scene.page, x);
  const auto best = review::nearest_line(r, sample);
  if (!best) return {};
  const double best_px =
      std::abs(x_of_sample(g, scene.page, review::sample_of_hundredths(r.timeline, r.line_times[*best])) - x);
  if (best_px > pixels || *best >= scene.listing->lines.size()) return {};
  return suite_text(actions::line_text(*scene.listing, *best)).trimmed();
}

}  // namespace pravex::gui
