/*
 * Draws one row per stream of band amplitude, threshold and time above threshold, lined up with
 * the traces' horizontal axis. attach_band_strip starts the work, compute_in_background reads the
 * session and makes the bands on a worker thread, and a queued call hands them to set_bands, which
 * shows and repaints the widget. Painting, hovering and the accessible description start from a
 * fresh BandStripScene of the current page, and the free functions work from that scene without
 * state of their own. The worker reads the window's recording through a raw pointer, so it is
 * joined before a new run, when the window signals releasing, and on destruction.
 */
#include "gui/review/band_strip.hpp"

#include <QMouseEvent>
#include <QPolygonF>
#include <QStringList>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "artifacts/excluded_figures.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/review/artifact_layer.hpp"
#include "gui/review/trace_painter.hpp"
#include "review/line_lookup.hpp"
#include "review/review_bands.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui {

namespace {

const QColor kAmplitudeColour(20, 60, 160);
const QColor kThresholdColour(200, 40, 40);
const QColor kAboveTint(200, 235, 200);
const QColor kRowLine(210, 210, 210);
constexpr double kWindowStepSeconds = 1.0;  // the core's windows step by 1 s

// Room for the label's three lines plus 8 pixels, 4 of which band_rect takes back as margins: a
// font height of 16 gives 56.
int full_row_height(const QFontMetrics& fm) { return 3 * fm.height() + 8; }

// The rows share what the strip is given: their full height when there is room, down to a
// line of text each in a small window.
double row_height(QRect area, std::size_t rows) { return rows > 0 ? area.height() / static_cast<double>(rows) : 0; }

double seconds_at(const BandStripScene& s, double sample) { return review::seconds_of(s.recording->timeline, sample); }

// Not clamped: a time off the page lands outside the plot and is left to the clip. With a page of
// 2000 samples from 1000, 1000 samples per second and a plot 400 wide from x 100, 2 s is sample
// 2000 and falls at 300. The page width must not be zero.
double x_of_seconds(const BandStripScene& s, double seconds) {
  const double sample = seconds * review::samples_per_second(s.recording->timeline);
  return s.plot_left + (sample - s.page.start) / s.page.width * s.plot_width;
}

// Two decimals below 10 and one from there on, so 9.5 reads 9.50 and 12.34 reads 12.3.
QString number(double v) { return QString::number(v, 'f', v < 10 ? 2 : 1); }

QString hz(double v) { return QString::number(v, 'g', 4); }

// The channel index counts from zero; one beyond the recording's channels gets a label counted
// from one, so index 4 reads Ch 5.
QString channel_label(const BandStripScene& s, const signal::StreamBands& b) {
  if (b.channel < s.recording->channels.size()) return suite_text(s.recording->channels[b.channel]->label);
  return QStringLiteral("Ch %1").arg(b.channel + 1);
}

struct PageSpan {
  double from = 0, to = 0;  // seconds
};
PageSpan page_seconds(const BandStripScene& s) {
  return {seconds_at(s, s.page.start), seconds_at(s, s.page.start + s.page.width)};
}

// The band in force at the page's middle window.
QString band_at_page(const BandStripScene& s, const signal::StreamBands& b) {
  // Without this, size() - 1 below would wrap round and the index would run off the empty vectors.
  if (b.times.empty()) return {};
  const PageSpan p = page_seconds(s);
  // Takes the first window at or after the page's middle, which needs the times in ascending
  // order. For times 0.5, 1.5 and 2.5 and a page from 1 to 3 s it is the one at 2.5. A middle past
  // the last time gives end(), which the next line pulls back to the last window.
  const auto at = std::lower_bound(b.times.begin(), b.times.end(), (p.from + p.to) / 2);
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(at - b.times.begin()), b.times.size() - 1);
  return QStringLiteral("%1-%2 Hz").arg(hz(b.low[i]), hz(b.high[i]));
}

QString percent_text(const BandStripScene& s, const signal::StreamBands& b) {
  const PageSpan p = page_seconds(s);
  const auto share = review::percent_above_between(b, p.from, p.to);
  return share ? QStringLiteral("%1 % above").arg(QString::number(*share, 'f', 0)) : QStringLiteral("- % above");
}

}  // namespace

int band_strip_height(const signal::RecordingBands* bands, const QFontMetrics& fm) {
  if (bands == nullptr || bands->streams.empty()) return 0;
  return static_cast<int>(bands->streams.size()) * full_row_height(fm) + 2;
}

// One line of text plus 6 pixels a row: after band_rect's 4 pixels of margin the stream and
// channel line still fits, and paint_band_label drops the other two.
int band_strip_minimum_height(const signal::RecordingBands* bands, const QFontMetrics& fm) {
  if (bands == nullptr || bands->streams.empty()) return 0;
  return static_cast<int>(bands->streams.size()) * (fm.height() + 6) + 2;
}

QString band_row_text(const BandStripScene& s, std::size_t row) {
  if (s.bands == nullptr || row >= s.bands->streams.size()) return {};
  const signal::StreamBands& b = s.bands->streams[row];
  // The three texts go in through one arg call, so a percent sign and digit inside a channel label
  // is not taken for a place to fill.
  return QStringLiteral("Stream %1 (%2) %3: %4 on the page")
      .arg(b.stream)
      .arg(channel_label(s, b), band_at_page(s, b), percent_text(s, b));
}

QString band_hover_text(const BandStripScene& s, std::size_t row, double sample) {
  if (s.bands == nullptr || row >= s.bands->streams.size()) return {};
  const signal::StreamBands& b = s.bands->streams[row];
  if (b.times.empty()) return {};
  const double t = seconds_at(s, sample);
  // The window whose centre is nearest.
  const std::size_t i = *review::nearest_time(b.times, t);
  // Beyond the first or last window, or in a gap between them, the nearest window says nothing
  // about the pointer's place: at 10.2 s with the nearest window at 8.5 s no text is given.
  if (std::abs(b.times[i] - t) > kWindowStepSeconds) return {};
  // The text names the window's own time rather than the pointer's, turned back into samples for
  // time_texts.
  const double at_sample = b.times[i] * review::samples_per_second(s.recording->timeline);
  QString text = QStringLiteral("Stream %1 at %2: ").arg(b.stream).arg(time_texts(*s.recording, at_sample));
  text += b.amplitude[i] ? number(*b.amplitude[i]) + QStringLiteral(" \u00b5V RMS") : QStringLiteral("no amplitude");
  text += b.threshold[i] ? QStringLiteral(", threshold %1 \u00b5V").arg(number(*b.threshold[i]))
                         : QStringLiteral(", no threshold");
  if (b.above[i]) text += *b.above[i] ? QStringLiteral(", above") : QStringLiteral(", below");
  return text;
}

// Rows are found by dividing the distance from the top by the row height: in an area 100 high with
// two rows, 49 is row 0, 50 is row 1, and 100 is past the end and gives nothing. A y above the
// area is turned away first, since a negative quotient can't be cast to an unsigned row.
std::optional<std::size_t> band_row_at(QRect area, const BandStripScene& s, const QFontMetrics& fm, int y) {
  if (s.bands == nullptr || y < area.top()) return std::nullopt;
  (void)fm;
  const double h = row_height(area, s.bands->streams.size());
  if (h <= 0) return std::nullopt;
  const auto row = static_cast<std::size_t>((y - area.top()) / h);
  if (row >= s.bands->streams.size()) return std::nullopt;
  return row;
}

namespace {

// One stream's row as it is drawn: its windows on the page (one more at each side, so the
// lines run to the edges) and the height its top stands for.
struct BandRow {
  // A reference into the scene's bands, so a BandRow must not outlive them.
  const signal::StreamBands& b;
  QRectF band;
  // first and last are a half-open range of indices into the stream's vectors.
  std::size_t first = 0;
  std::size_t last = 0;
  double top = 1;  // microvolts at the row's top
  // Values outside 0 to top are held at the row's edges, and top must be above zero. In a band 40
  // high with top 20, a value of 5 lies 10 pixels above the bottom.
  double y_of(double v) const { return band.bottom() - std::clamp(v / top, 0.0, 1.0) * band.height(); }
};

QRectF band_rect(QRect area, const BandStripScene& s, std::size_t row, double h) {
  return QRectF(s.plot_left, area.top() + static_cast<double>(row) * h + 2, s.plot_width, h - 4);
}

// Windows above their threshold tinted over the seconds they stand for, a run of them as
// one stretch.
void paint_above_tint(QPainter& p, const BandStripScene& s, const BandRow& row) {
  const signal::StreamBands& b = row.b;
  // The loop has no step of its own: a window not above moves on by one, a run jumps to its end.
  for (std::size_t i = row.first; i < row.last;) {
    if (!b.above[i] || !*b.above[i]) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < row.last && b.above[end] && *b.above[end]) ++end;
    // Half a step is added at both ends, so windows at 3.5, 4.5 and 5.5 s tint from 3 to 6 s. The
    // width is held to at least a pixel, so a short run still shows on a long page.
    const double a = x_of_seconds(s, b.times[i] - kWindowStepSeconds / 2);
    const double z = x_of_seconds(s, b.times[end - 1] + kWindowStepSeconds / 2);
    p.fillRect(QRectF(a, row.band.top(), std::max(1.0, z - a), row.band.height()), kAboveTint);
    i = end;
  }
}

// The threshold in force, as steps: a point where it changes, not one per window.
void paint_threshold_steps(QPainter& p, const BandStripScene& s, const BandRow& row) {
  const signal::StreamBands& b = row.b;
  QPolygonF steps;
  p.setPen(QPen(kThresholdColour, 1.5));
  for (std::size_t i = row.first; i < row.last; ++i) {
    if (!b.threshold[i]) {
      // A window without a threshold ends the line here, so the steps are not joined across the
      // gap.
      if (steps.size() > 1) p.drawPolyline(steps);
      steps.clear();
      continue;
    }
    const double y = row.y_of(*b.threshold[i]);
    const double x = x_of_seconds(s, b.times[i] - kWindowStepSeconds / 2);
    // A change adds the old height and then the new one at the same x, which draws an upright
    // riser. Equal thresholds give exactly equal heights, so comparing doubles is enough to skip
    // them.
    if (steps.isEmpty() || steps.back().y() != y) {
      if (!steps.isEmpty()) steps << QPointF(x, steps.back().y());
      steps << QPointF(x, y);
    }
    // Unchanged windows added no point, so the last level is carried to its window's right edge
    // here, at the end of the range or before a gap. The range test comes first and keeps i + 1
    // inside the vector.
    if (i + 1 == row.last || !b.threshold[i + 1])
      steps << QPointF(x_of_seconds(s, b.times[i] + kWindowStepSeconds / 2), y);
  }
  if (steps.size() > 1) p.drawPolyline(steps);
}

// The amplitude, broken where a window has none; where windows crowd a pixel column,
// their lowest and highest, so the cost follows the width as the traces' does.
void paint_amplitude_line(QPainter& p, const BandStripScene& s, const BandRow& row) {
  const signal::StreamBands& b = row.b;
  // Below one window a pixel, each window is a point; from one upwards, windows are gathered by
  // pixel column. 3600 windows over 800 pixels make 4.5 and are gathered.
  const double per_pixel = static_cast<double>(row.last - row.first) / std::max(1, s.plot_width);
  QPolygonF line;
  // A crowded line is drawn with the thin pen Qt draws fastest.
  p.setPen(QPen(kAmplitudeColour, per_pixel < 1 ? 1.5 : 0));
  p.setRenderHint(QPainter::Antialiasing, per_pixel < 1);
  // The smallest int stands for no open column, so flush_column adds nothing before the first
  // value, after a gap, or when windows are drawn one by one.
  int column = std::numeric_limits<int>::min();
  double lo = 0, hi = 0;
  const auto flush_column = [&] {
    if (column == std::numeric_limits<int>::min()) return;
    line << QPointF(column, row.y_of(lo));
    if (hi != lo) line << QPointF(column, row.y_of(hi));
  };
  for (std::size_t i = row.first; i < row.last; ++i) {
    // The open column goes into the line before it is drawn, then is forgotten, or its values
    // would be added again after the gap.
    if (!b.amplitude[i]) {
      flush_column();
      column = std::numeric_limits<int>::min();
      if (line.size() > 1) p.drawPolyline(line);
      line.clear();
      continue;
    }
    const double x = x_of_seconds(s, b.times[i]);
    const double v = *b.amplitude[i];
    if (per_pixel < 1) {
      line << QPointF(x, row.y_of(v));
      continue;
    }
    // floor rather than a bare cast, which would round towards zero and merge the columns on both
    // sides of x 0.
    const int c = static_cast<int>(std::floor(x));
    if (c != column) {
      flush_column();
      column = c;
      lo = hi = v;
    } else {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // The last column is still open when the loop ends and would be lost without this.
  flush_column();
  if (line.size() > 1) p.drawPolyline(line);
  p.setRenderHint(QPainter::Antialiasing, false);
}

// One stream's row: its dividing line, then (when a window is on the page) the tint, the
// threshold, the amplitude and the scale, the top of the row in microvolts.
void paint_band_row(QPainter& p, QRect area, const BandStripScene& s, std::size_t index, double h) {
  const signal::StreamBands& b = s.bands->streams[index];
  const QRectF band = band_rect(area, s, index, h);
  p.setPen(kRowLine);
  p.drawLine(QPointF(area.left(), band.bottom() + 2), QPointF(area.right(), band.bottom() + 2));
  const PageSpan page = page_seconds(s);
  auto [first, last] = review::windows_between(b, page.from, page.to);
  if (first > 0) --first;
  if (last < b.times.size()) ++last;
  if (first >= last) return;
  // The scale comes from the windows in the range, including the extra one at each side, so it can
  // change as the page moves.
  double top = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (b.amplitude[i]) top = std::max(top, *b.amplitude[i]);
    if (b.threshold[i]) top = std::max(top, *b.threshold[i]);
  }
  if (!(top > 0)) top = 1;
  // Leaves headroom above the highest value: a maximum of 20 makes the top 23, which is also the
  // figure the scale shows.
  const BandRow row{b, band, first, last, top * 1.15};
  p.save();
  // The extra windows at the sides lie off the page; the clip cuts them at the plot's edges, clear
  // of the labels.
  p.setClipRect(band);
  paint_above_tint(p, s, row);
  paint_threshold_steps(p, s, row);
  paint_amplitude_line(p, s, row);
  const QFontMetrics fm = p.fontMetrics();
  const QString scale = QStringLiteral("%1 \u00b5V").arg(number(row.top));
  const double right = s.plot_left + s.plot_width;
  const QRectF scale_box(right - fm.horizontalAdvance(scale) - 8, band.top(), fm.horizontalAdvance(scale) + 6,
                         fm.height());
  p.fillRect(scale_box, QColor(255, 255, 255, 200));
  p.setPen(Qt::darkGray);
  p.drawText(scale_box, Qt::AlignCenter, scale);
  p.restore();
}

// A row's label: stream and channel, band, share above on the page, as many of the lines
// as the row holds.  A label wider than the traces' label column (large fonts) reaches
// over the plot's start on a white ground rather than being cut.
void paint_band_label(QPainter& p, QRect area, const BandStripScene& s, std::size_t index, double h) {
  const signal::StreamBands& b = s.bands->streams[index];
  const QRectF band = band_rect(area, s, index, h);
  const QFontMetrics fm = p.fontMetrics();
  const QStringList lines{QStringLiteral("Str %1 %2").arg(b.stream).arg(channel_label(s, b)), band_at_page(s, b),
                          percent_text(s, b)};
  double widest = 0;
  for (const QString& line : lines) widest = std::max(widest, static_cast<double>(fm.horizontalAdvance(line)));
  const QRectF label(area.left() + 4, band.top(), std::max<double>(s.plot_left - area.left() - 8, widest + 2), h - 4);
  if (label.right() > s.plot_left) p.fillRect(label.adjusted(-2, 0, 2, 0), QColor(255, 255, 255, 230));
  p.setPen(Qt::black);
  // Stops at the first line that would not fit, with 2 pixels of tolerance: at a font height of 16
  // a label 19 high holds one line, one of 52 holds all three.
  for (int k = 0; k < lines.size() && (k + 1) * fm.height() <= label.height() + 2; ++k)
    p.drawText(QRectF(label.left(), label.top() + k * fm.height(), label.width(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, lines[k]);
}

}  // namespace

void paint_band_strip(QPainter& p, QRect area, const BandStripScene& s) {
  p.save();
  // Filled even when there is nothing to draw, because the widget is marked as painting its whole
  // area and Qt does not clear it.
  p.fillRect(area, Qt::white);
  if (s.bands == nullptr || s.recording == nullptr || s.page.width <= 0) {
    p.restore();
    return;
  }
  const std::size_t rows = s.bands->streams.size();
  const double h = row_height(area, rows);
  for (std::size_t row = 0; row < rows; ++row) paint_band_row(p, area, s, row, h);
  // The labels last, over anything a wide one reaches across.
  for (std::size_t row = 0; row < rows; ++row) paint_band_label(p, area, s, row, h);
  // The hover is kept in samples, so after a page change it may lie off the page and is then not
  // drawn.
  if (s.hover && *s.hover >= s.page.start && *s.hover <= s.page.start + s.page.width) {
    const double x = s.plot_left + (*s.hover - s.page.start) / s.page.width * s.plot_width;
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  p.restore();
}

BandStrip::BandStrip(ReviewWindow* window) : QWidget(nullptr), window_(window) {
  setObjectName(QStringLiteral("band_strip"));
  setAccessibleName(QStringLiteral("Band amplitudes"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Hidden until set_bands brings at least one stream.
  hide();
  connect(window, &ReviewWindow::releasing, this, [this] {
    if (worker_.joinable()) worker_.join();
  });
  connect(window->traces(), &TraceView::pageChanged, this, [this] {
    update_description();
    update();
  });
}

BandStrip::~BandStrip() {
  // Destroying a thread that is still joinable ends the program, and the worker uses this object
  // until it returns.
  if (worker_.joinable()) worker_.join();
}

// Takes null as well, which is what the worker sends when the session or the bands could not be
// had: the strip hides, and bandsReady is emitted all the same.
void BandStrip::set_bands(std::shared_ptr<const signal::RecordingBands> bands) {
  bands_ = std::move(bands);
  // The size hints are worked out from bands_, so the layout has to ask for them again.
  updateGeometry();
  setVisible(bands_ && !bands_->streams.empty());
  update_description();
  update();
  emit bandsReady();
}

QSize BandStrip::sizeHint() const { return {200, band_strip_height(bands_.get(), fontMetrics())}; }

QSize BandStrip::minimumSizeHint() const { return {100, band_strip_minimum_height(bands_.get(), fontMetrics())}; }

// The scene borrows the recording and the bands, so it is built anew for each use and not kept.
BandStripScene BandStrip::scene() const {
  BandStripScene s;
  s.recording = &window_->recording();
  s.bands = bands_.get();
  s.page = window_->traces()->page();
  const TraceGeometry g = window_->traces()->geometry_now();
  // The traces' plot, in this widget's coordinates: the two share the window's x axis.
  const QPoint left = mapFromGlobal(window_->traces()->mapToGlobal(QPoint(g.traces.left(), 0)));
  s.plot_left = left.x();
  s.plot_width = std::max(1, g.traces.width());
  s.hover = hover_;
  return s;
}

void BandStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_band_strip(p, rect(), scene());
}

void BandStrip::mouseMoveEvent(QMouseEvent* event) {
  const BandStripScene s = scene();
  if (s.page.width <= 0) return;
  const double x = event->position().x();
  if (x < s.plot_left || x > s.plot_left + s.plot_width) {
    hover_.reset();
    update();
    return;
  }
  // The reverse of the mapping used for drawing: x 300 in a plot 400 wide from 100, on a page of
  // 2000 samples from 1000, is sample 2000.
  hover_ = s.page.start + (x - s.plot_left) / s.plot_width * s.page.width;
  if (const auto row = band_row_at(rect(), s, fontMetrics(), static_cast<int>(event->position().y()))) {
    const QString text = band_hover_text(s, *row, *hover_);
    if (!text.isEmpty()) QToolTip::showText(event->globalPosition().toPoint(), text, this);
  }
  update();
}

void BandStrip::leaveEvent(QEvent*) {
  hover_.reset();
  update();
}

void BandStrip::update_description() {
  if (!bands_) return;
  const BandStripScene s = scene();
  QStringList rows;
  for (std::size_t k = 0; k < bands_->streams.size(); ++k) rows << band_row_text(s, k);
  setAccessibleDescription(rows.join(QStringLiteral("; ")));
}

// Runs on the worker thread, so it must not touch widgets. With spans the band values are passed
// through bands_without; with none the review's bands are taken as they are.
common::Checked<signal::RecordingBands> strip_bands(const review::ReviewRecording& r, const session::Session& s,
                                                    const std::vector<artifacts::ArtifactSpan>& artifacts) {
  if (artifacts.empty()) return review::review_bands(r, s);
  return artifacts::bands_without(review::band_values(r, s), s, artifacts, {});
}

void BandStrip::compute_in_background(std::vector<artifacts::ArtifactSpan> artifacts) {
  const review::ReviewRecording* r = &window_->recording();
  // Blocks the caller until an earlier run is done; assigning over a joinable thread would end the
  // program.
  if (worker_.joinable()) worker_.join();
  // The spans are moved into the worker as its own copy, since the layer may change its list
  // meanwhile.
  worker_ = std::thread([this, r, artifacts = std::move(artifacts)] {
    std::shared_ptr<const signal::RecordingBands> result;
    if (auto s = session::read_session(r->path))
      if (auto bands = strip_bands(*r, *s, artifacts))
        result = std::make_shared<signal::RecordingBands>(std::move(*bands));
    // Queued so that set_bands runs on the widget's thread. Runs follow one another and queued
    // calls keep their order, so an older result cannot replace a newer one.
    QMetaObject::invokeMethod(
        this, [this, result] { set_bands(result); }, Qt::QueuedConnection);
  });
}

BandStrip* attach_band_strip(ReviewWindow* window, ArtifactLayer* layer) {
  auto* strip = new BandStrip(window);
  window->add_strip(strip);
  if (!layer) {
    strip->compute_in_background();
    return strip;
  }
  strip->compute_in_background(layer->spans());
  // With the strip as context the connection ends when the strip goes. Each change works the bands
  // out afresh from the stored spans; suggestions are not passed on.
  QObject::connect(layer, &ArtifactLayer::changed, strip,
                   [strip, layer] { strip->compute_in_background(layer->spans()); });
  return strip;
}

}  // namespace pravex::gui
