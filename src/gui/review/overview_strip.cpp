/*
 * Draws a whole recording squeezed into the widget's width and turns clicks, drags and keys into
 * requests for another page. x_of and sample_at convert between samples and pixels inside a
 * 2-pixel margin on either side, and painting and mouse handling rely on them. Reward counts per
 * pixel column are kept in density_, which depends on both recording and width and is refilled by
 * resizeEvent. The strip does not move its own page: it emits centreRequested and shows what
 * set_page gives it.
 */
#include "gui/review/overview_strip.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/common/focus_frame.hpp"
#include "rawfile/action_code.hpp"

namespace pravex::gui {

namespace {

constexpr int kMargin = 2;
constexpr int kBandHeight = 34;  // periods, reward bars and marks
constexpr int kTickLength = 3;

}  // namespace

OverviewStrip::OverviewStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("overview"));
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Session overview"));
  fit_height();
}

int OverviewStrip::band_height() const { return kBandHeight; }

// The scale's row follows the font: a larger one is given the room, never cut.
void OverviewStrip::fit_height() { setFixedHeight(kBandHeight + kTickLength + fontMetrics().height() + 3); }

void OverviewStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    fit_height();
    update();
  }
  QWidget::changeEvent(event);
}

std::vector<AxisLabel> OverviewStrip::scale_labels() const {
  if (recording_ == nullptr) return {};
  const QFontMetrics fm = fontMetrics();
  const double length = static_cast<double>(recording_->timeline.length);
  const double seconds = review::seconds_of(recording_->timeline, length);
  // The room asked for a label is the width of "000:00" plus 16 pixels, so the step follows the
  // font as well as the widget's width.
  const double step = review::tick_seconds(seconds, std::max(1, width() - 2 * kMargin),
                                           fm.horizontalAdvance(QStringLiteral("000:00")) + 16);
  const double rate = review::samples_per_second(recording_->timeline);
  std::vector<AxisTick> ticks;
  // The slack of a millionth of a sample keeps a tick that belongs on the very end when rounding
  // puts it just past.
  for (double t = 0; t * rate <= length + 1e-6; t += step)
    ticks.push_back({x_of(t * rate), QString::fromStdString(review::minutes_seconds(t))});
  return axis_labels(ticks, kMargin, width() - kMargin, fm, band_height() + kTickLength);
}

// Only the pointer is kept, so the recording has to live until another one or null is set.
void OverviewStrip::set_recording(const review::ReviewRecording* recording) {
  recording_ = recording;
  read_up_to_ = recording ? static_cast<double>(recording->timeline.length) : 0;
  // The width has not changed, but the reward columns belong to the old recording. resizeEvent
  // ignores its argument, so null will do.
  resizeEvent(nullptr);
  update_description();
  update();
}

void OverviewStrip::set_page(review::Page page) {
  page_ = page;
  update_description();
  update();
}

void OverviewStrip::set_read_up_to(double sample) {
  if (sample == read_up_to_) return;
  read_up_to_ = sample;
  update();
}

// With a width of 1004 and 100000 samples the plot is 1000 pixels, and sample 50000 lies at 2 +
// 500 = 502. The length counts as at least 1, so an empty recording does not divide by zero.
double OverviewStrip::x_of(double sample) const {
  const double length = recording_ ? std::max(1.0, static_cast<double>(recording_->timeline.length)) : 1.0;
  return kMargin + sample / length * (width() - 2 * kMargin);
}

// The inverse of x_of, not clamped: in that same strip x = 0 gives sample -200, and a drag past
// the right edge gives one beyond the end.
double OverviewStrip::sample_at(double x) const {
  const double length = recording_ ? std::max(1.0, static_cast<double>(recording_->timeline.length)) : 1.0;
  return (x - kMargin) / std::max(1, width() - 2 * kMargin) * length;
}

// At least 3 pixels wide, so a short page of a long recording can still be seen.
QRectF OverviewStrip::frame_rect() const {
  const double a = x_of(page_.start);
  const double b = x_of(page_.start + page_.width);
  return QRectF(a, 1, std::max(3.0, b - a), band_height() - 2);
}

void OverviewStrip::resizeEvent(QResizeEvent*) {
  density_.clear();
  density_peak_ = 0;
  if (recording_ == nullptr) return;
  // One column for each pixel between the margins, which is why paintEvent can draw column i at
  // kMargin + i.
  density_ =
      review::marker_density(recording_->layout, rawfile::ActionKind::reward, std::max(1, width() - 2 * kMargin));
  for (const auto n : density_) density_peak_ = std::max(density_peak_, n);
}

void OverviewStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(248, 248, 248));
  if (recording_ == nullptr) {
    if (hasFocus()) draw_focus_frame(p, rect());
    return;
  }
  const int band = band_height();
  const auto& layout = recording_->layout;
  const double length = static_cast<double>(layout.length);
  for (const review::FeedbackPeriod& period : review::periods_between(layout, 0, length)) {
    // The two ends are put in order first, and a period narrower than a pixel is still drawn one
    // pixel wide.
    const double a = x_of(static_cast<double>(std::min(period.start, period.end)));
    const double b = x_of(static_cast<double>(std::max(period.start, period.end)));
    p.fillRect(QRectF(a, 0, std::max(1.0, b - a), band), QColor(214, 238, 214));
  }
  // Reward density as bars rising from the bottom.
  if (density_peak_ > 0) {
    p.setPen(QColor(0, 140, 60));
    // The 14 pixels kept free hold the 10-pixel mark lines above the bars. Of the 34-pixel band 20
    // remain: with a peak of 8, a column of 2 rewards is 20 * 2 / 8 = 5 pixels high.
    const double room = band - 14;
    for (std::size_t i = 0; i < density_.size(); ++i) {
      if (density_[i] == 0) continue;
      // The floor of one pixel keeps a single reward visible beside a high peak.
      const double h = std::max(1.0, room * density_[i] / density_peak_);
      const double x = kMargin + static_cast<double>(i);
      p.drawLine(QPointF(x, band - 1), QPointF(x, band - 1 - h));
    }
  }
  p.setPen(QPen(QColor(200, 100, 0), 1));
  double last_x = -1;
  for (const review::Marker& m : layout.markers) {
    if (!rawfile::is_mark_kind(+m.kind)) continue;
    const double x = x_of(static_cast<double>(m.time));
    // Marks less than a pixel after the last one drawn are left out. This counts on markers in
    // time order: one earlier than its predecessor would be skipped too.
    if (x - last_x < 1) continue;
    p.drawLine(QPointF(x, 0), QPointF(x, 10));
    last_x = x;
  }
  if (read_up_to_ < length) {
    const double a = x_of(read_up_to_);
    p.fillRect(QRectF(a, 0, width() - a, band), QBrush(QColor(150, 150, 150, 110), Qt::Dense5Pattern));
  }
  // The time scale of the whole recording.
  p.setPen(QColor(40, 40, 40));
  p.drawLine(QPointF(kMargin, band), QPointF(width() - kMargin, band));
  for (const AxisLabel& label : scale_labels()) {
    const double x = label.box.center().x();
    p.drawLine(QPointF(x, band), QPointF(x, band + kTickLength));
    p.drawText(label.box, Qt::AlignHCenter | Qt::AlignTop, label.text);
  }
  // The page frame comes after the shading and the bars so that neither covers it; its fill is
  // nearly transparent to let them show through.
  QColor fill = focus_colour();
  fill.setAlpha(40);
  p.setPen(QPen(hasFocus() ? focus_colour() : QColor(40, 40, 40), hasFocus() ? 2 : 1));
  p.setBrush(fill);
  p.drawRect(frame_rect());
  if (hasFocus()) draw_focus_frame(p, rect());
}

void OverviewStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit centreRequested(sample_at(event->position().x()));
}

void OverviewStrip::mouseMoveEvent(QMouseEvent* event) {
  // A move event names no button of its own, so the buttons held down are tested here, unlike in
  // the press above.
  if (event->buttons() & Qt::LeftButton) emit centreRequested(sample_at(event->position().x()));
}

void OverviewStrip::keyPressEvent(QKeyEvent* event) {
  if (recording_ == nullptr) return QWidget::keyPressEvent(event);
  // For a page starting at 1000 and 500 wide the centre is 1250: Left asks for 1200 and Page Up
  // for 750. Requests are not held within the recording.
  const double centre = page_.start + page_.width / 2;
  const double length = static_cast<double>(recording_->timeline.length);
  switch (event->key()) {
    case Qt::Key_Left:
      emit centreRequested(centre - page_.width / 10);
      break;
    case Qt::Key_Right:
      emit centreRequested(centre + page_.width / 10);
      break;
    case Qt::Key_PageUp:
      emit centreRequested(centre - page_.width);
      break;
    case Qt::Key_PageDown:
      emit centreRequested(centre + page_.width);
      break;
    case Qt::Key_Home:
      // This is a centre and not a start: taken literally, half the page would lie before the
      // recording.
      emit centreRequested(0);
      break;
    case Qt::Key_End:
      emit centreRequested(length);
      break;
    default:
      QWidget::keyPressEvent(event);
      // Leaves before accept(), so the base class decides about keys not handled here.
      return;
  }
  event->accept();
}

// The frames' colour and line width depend on the focus, so gaining or losing it needs a repaint.
void OverviewStrip::focusInEvent(QFocusEvent*) { update(); }
void OverviewStrip::focusOutEvent(QFocusEvent*) { update(); }

// The text holds the period count and the page's range, so set_recording and set_page both have to
// call this.
void OverviewStrip::update_description() {
  if (recording_ == nullptr) return;
  const auto& line = recording_->timeline;
  setAccessibleDescription(QStringLiteral("Whole session, %1 feedback periods; the page shown: %2. "
                                          "Left and Right move the page a little, Page Up and Page Down by a page, "
                                          "Home and End to the start and the end; a click centres the page there.")
                               .arg(recording_->layout.periods.size())
                               .arg(QString::fromStdString(review::range_text(line, page_))));
}

}  // namespace pravex::gui
