/*
 * Turns one channel's samples into a coloured time and frequency image on a background thread, and
 * lets the mouse read it and move the page. A choice in the channel box leads to choose_channel,
 * which either redraws from the results kept in done_ or calls start to launch a worker. The
 * worker touches no widget: it posts progress and finished to the GUI thread, and finished stores
 * the result, builds the image and repaints. So done_, image_ and working_ belong to the GUI
 * thread alone and need no lock, while cancel_ is atomic because both threads use it.
 */
#include "gui/review/power_map_strip.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/common/suite_text.hpp"
#include "gui/review/window_parts.hpp"
#include "review/page_model.hpp"

namespace pravex::gui {

namespace {

constexpr int kMargin = 2;  // the overview's own, so that times line up with it

double session_seconds(const review::ReviewRecording& r) {
  return review::seconds_of(r.timeline, static_cast<double>(r.timeline.length));
}

}  // namespace

QColor SpectrogramStrip::colour_at(double share) {
  // Dark blue through teal and green to yellow: brightness rises with power, and stays
  // readable without colour vision.
  static const QColor stops[] = {QColor(40, 20, 80), QColor(50, 80, 150), QColor(30, 150, 140), QColor(110, 200, 80),
                                 QColor(250, 230, 40)};
  constexpr int last = static_cast<int>(std::size(stops)) - 1;
  // With five stops, last is 4: a share of 0.6 gives at = 2.4, so i = 2 and f = 0.4, a colour 40 %
  // of the way from stops[2] to stops[3].
  const double at = std::clamp(share, 0.0, 1.0) * last;
  // A share of 1 gives at = 4, which would make stops[i + 1] read past the end. Holding i at 3
  // gives f = 1 instead, which is exactly the last stop.
  const int i = std::min(last - 1, static_cast<int>(at));
  const double f = at - i;
  const QColor& a = stops[i];
  const QColor& b = stops[i + 1];
  return QColor::fromRgbF(static_cast<float>(a.redF() + f * (b.redF() - a.redF())),
                          static_cast<float>(a.greenF() + f * (b.greenF() - a.greenF())),
                          static_cast<float>(a.blueF() + f * (b.blueF() - a.blueF())));
}

SpectrogramView::SpectrogramView(SpectrogramStrip* strip) : QWidget(strip), strip_(strip) {
  setObjectName(QStringLiteral("spectrogram"));
  setAccessibleName(QStringLiteral("Spectrogram"));
  // Without tracking, move events come only while a button is held, and hovering would read out
  // nothing.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SpectrogramView::sizeHint() const { return {200, fontMetrics().height() * 4}; }

// Linear between the margins: 204 px wide with a 600 s session, 150 s lands at 2 + 0.25 * 200 =
// 52. The tiny floor on the total avoids dividing by zero for an empty recording. The result is
// not clamped to the widget.
double SpectrogramView::x_of_seconds(double seconds) const {
  const double total = std::max(1e-9, session_seconds(strip_->window()->recording()));
  return kMargin + seconds / total * (width() - 2 * kMargin);
}

// The inverse of x_of_seconds, but held within the session, so a drag that leaves the widget still
// gives a valid time. The divisor is at least 1 for a widget no wider than its margins.
double SpectrogramView::seconds_at(double x) const {
  const double total = session_seconds(strip_->window()->recording());
  return std::clamp((x - kMargin) / std::max(1, width() - 2 * kMargin) * total, 0.0, total);
}

void SpectrogramView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(235, 235, 235));
  const review::Spectrogram* g = strip_->spectrogram();
  if (g != nullptr && !strip_->image().isNull()) {
    const double a = x_of_seconds(0);
    // The image ends where its last column ends, not at the session's end, so that each column
    // lies over its own time. A stretch that no column covers stays background grey, as does the
    // whole view while there is no image.
    const double b = x_of_seconds(static_cast<double>(g->columns) * g->step_seconds);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(a, 0, b - a, height()), strip_->image());
  }
  const review::ReviewRecording& r = strip_->window()->recording();
  const review::Page& page = strip_->window()->traces()->page();
  const double a = x_of_seconds(review::seconds_of(r.timeline, page.start));
  const double b = x_of_seconds(review::seconds_of(r.timeline, page.start + page.width));
  p.setPen(QPen(QColor(255, 255, 255), 1));
  p.setBrush(Qt::NoBrush);
  // A short page in a long session would shrink to nothing: 10 s of an hour on 900 px is 2.5 px,
  // so the frame is kept at least 3 px wide.
  p.drawRect(QRectF(a, 0.5, std::max(3.0, b - a), height() - 1.0));
}

void SpectrogramView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The pressed button is already part of the event's buttons(), so the move handler takes this as
  // a drag and the page jumps on the press itself.
  mouseMoveEvent(event);
}

void SpectrogramView::mouseMoveEvent(QMouseEvent* event) {
  const double t = seconds_at(event->position().x());
  TraceView* traces = strip_->window()->traces();
  const review::ReviewRecording& r = strip_->window()->recording();
  if (event->buttons() & Qt::LeftButton) {
    review::Page p = traces->page();
    // Centres the page on the pointer: at 250 samples per second, 100 s with a page of 2500
    // samples starts at 25000 - 1250 = 23750. Near the session's start this goes below zero and is
    // handed to set_page like that.
    p.start = t * review::samples_per_second(r.timeline) - p.width / 2;
    traces->set_page(p);
  }
  const review::Spectrogram* g = strip_->spectrogram();
  // Zero columns must leave here too: columns - 1 below is unsigned and would wrap around.
  if (g == nullptr || g->columns == 0) return;
  const auto column =
      static_cast<std::size_t>(std::clamp(std::floor(t / g->step_seconds), 0.0, static_cast<double>(g->columns - 1)));
  // Widget y grows downwards while rows count upwards, so the share is turned over, matching the
  // flipped lines in make_image. At y = 0 it is 1, which would give one row too many, hence the
  // cap on the next step.
  const double share = 1.0 - std::clamp(event->position().y() / std::max(1, height()), 0.0, 1.0);
  const auto row = std::min(g->rows() - 1, static_cast<std::size_t>(share * static_cast<double>(g->rows())));
  QToolTip::showText(event->globalPosition().toPoint(),
                     QStringLiteral("%1  %2 Hz  %3 dB \u00b5V\u00b2/Hz")
                         .arg(QString::fromStdString(review::minutes_seconds(t)))
                         .arg(g->frequencies[row], 0, 'f', 1)
                         .arg(g->at(column, row), 0, 'f', 1),
                     this);
}

SpectrogramLegend::SpectrogramLegend(SpectrogramStrip* strip) : QWidget(strip), strip_(strip) {
  setObjectName(QStringLiteral("spectrogram_legend"));
  setAccessibleName(QStringLiteral("Spectrogram colour scale"));
}

// Room for two labels and a bar three text heights long. The sample text only sets the hint;
// painting measures the real labels, and longer ones take their space from the bar.
QSize SpectrogramLegend::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  return {fm.horizontalAdvance(QStringLiteral("-10 dB")) * 2 + fm.height() * 3, fm.height() + 4};
}

void SpectrogramLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const review::Spectrogram* g = strip_->spectrogram();
  if (g == nullptr) return;
  const QFontMetrics fm = fontMetrics();
  const QString lo = QStringLiteral("%1 dB").arg(std::lround(g->low_db));
  const QString hi = QStringLiteral("%1 dB").arg(std::lround(g->high_db));
  const int left = fm.horizontalAdvance(lo) + 4;
  const int right = width() - fm.horizontalAdvance(hi) - 4;
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(0, 0, left, height()), Qt::AlignLeft | Qt::AlignVCenter, lo);
  p.drawText(QRect(right + 4, 0, width() - right - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, hi);
  // Dividing by one less than the number of pixel columns makes the first exactly 0 and the last
  // exactly 1. With left 40 and right 101 the divisor is 60, and x = 70 shows the middle of the
  // scale. If the labels leave no room, the loop does not run.
  for (int x = left; x < right; ++x)
    p.fillRect(QRect(x, 3, 1, height() - 6),
               SpectrogramStrip::colour_at(static_cast<double>(x - left) / std::max(1, right - left - 1)));
}

SpectrogramStrip::SpectrogramStrip(ReviewWindow* window)
    : window_(window), view_(nullptr), channel_(new QComboBox), legend_(nullptr), status_(new QLabel) {
  setObjectName(QStringLiteral("spectrogram_strip"));
  view_ = new SpectrogramView(this);
  legend_ = new SpectrogramLegend(this);
  channel_->setObjectName(QStringLiteral("spectrogram_channel"));
  channel_->setAccessibleName(QStringLiteral("Spectrogram channel"));
  // Filled before the signal is connected: the first item added makes index 0 current, and with
  // the connection in place that alone would start a worker. The constructor starts channel 0
  // itself further down.
  for (const auto& c : window_->recording().channels) channel_->addItem(suite_text(c->label));
  auto* label = new QLabel(QStringLiteral("Spectro&gram"));
  label->setToolTip(QStringLiteral("The channel's power from 1 to 40 Hz over the whole session"));
  label->setBuddy(channel_);
  status_->setObjectName(QStringLiteral("spectrogram_status"));
  status_->setAccessibleName(QStringLiteral("Spectrogram status"));
  label_ = label;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view_);
  connect(channel_, &QComboBox::currentIndexChanged, this, [this](int k) { choose_channel(k); });
  connect(window_->traces(), &TraceView::pageChanged, view_, qOverload<>(&QWidget::update));
  if (channel_->count() > 0) start(0);
  describe();
}

// The worker reads cancel_ and posts to this object, so it must have ended before any member goes;
// destroying a joinable std::thread would also end the program. Calls still queued for the object
// are discarded by Qt with it.
SpectrogramStrip::~SpectrogramStrip() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

// Null covers two cases: no entry in done_ (not computed yet) and an entry without a value
// (computed, but there is none). Callers that must tell them apart ask done_.count. The pointer
// leads into a map node, so adding other channels does not move it.
const review::Spectrogram* SpectrogramStrip::spectrogram() const {
  const auto at = done_.find(channel());
  return at != done_.end() && at->second ? &*at->second : nullptr;
}

void SpectrogramStrip::choose_channel(int channel) {
  if (channel_->currentIndex() != channel) {
    channel_->setCurrentIndex(channel);  // comes back here through the box's signal
    return;
  }
  // A worker busy with another channel is left running here; working_ still names that channel, so
  // its result is kept when it arrives.
  if (done_.count(channel)) {
    make_image();
    describe();
    view_->update();
    legend_->update();
    return;
  }
  start(channel);
}

// The order matters: cancel, join, then clear the flag. Clearing it before the join could let the
// old worker run on to its end. The join holds up the GUI thread until that worker next looks at
// cancel_.
void SpectrogramStrip::start(int channel) {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  cancel_ = false;
  // Results of a worker stopped half way may still be queued; they are dropped on arrival.
  working_ = channel;
  // Drops the previous channel's picture, which would otherwise stand under the new channel's name
  // while it is computed.
  image_ = QImage();
  const review::ReviewChannel& c = *window_->recording().channels[static_cast<std::size_t>(channel)];
  const double rate = review::samples_per_second(window_->recording().timeline);
  status_->setText(QStringLiteral("computing ..."));
  view_->update();
  legend_->update();
  // The worker holds its own copy of the samples: the window's recording may go before
  // the worker has seen the cancel.
  std::vector<std::int16_t> samples(c.size());
  c.samples.copy(0, c.size(), samples.data());
  worker_ = std::thread([this, channel, rate, samples = std::move(samples), scale = c.scale] {
    // The progress callback is also where a cancel is noticed: it returns false then. Queued calls
    // with this as context run on the GUI thread, so progress may set the label's text.
    auto g = review::channel_spectrogram(samples, scale, rate, {}, [&](double done) {
      if (cancel_) return false;
      QMetaObject::invokeMethod(
          this, [this, channel, done] { progress(channel, done); }, Qt::QueuedConnection);
      return true;
    });
    // A cancelled run may have an incomplete result or none, and posting it could record that as
    // the channel's final answer.
    if (cancel_) return;
    QMetaObject::invokeMethod(
        this, [this, channel, g = std::move(g)]() mutable { finished(channel, std::move(g)); }, Qt::QueuedConnection);
  });
}

// The join comes first, so that everything the worker posts is already queued; sendPostedEvents
// then delivers it at once. On return finished has run, even though no event loop did.
void SpectrogramStrip::wait() {
  if (worker_.joinable()) worker_.join();
  QCoreApplication::sendPostedEvents(this);
}

void SpectrogramStrip::progress(int channel, double done) {
  if (channel != working_ || done_.count(channel)) return;
  status_->setText(QStringLiteral("computing, %1 %").arg(std::lround(done * 100)));
}

void SpectrogramStrip::finished(int channel, std::optional<review::Spectrogram> g) {
  if (channel != working_) return;
  // Stored even when empty: that entry marks the channel as having no spectrogram, so it is not
  // computed again and describe can say so.
  done_[channel] = std::move(g);
  if (channel == this->channel()) {
    make_image();
    describe();
    view_->update();
    legend_->update();
  }
  // Emitted also when the box has moved on to another channel meanwhile, but not for a dropped
  // result, nor when choose_channel redraws a kept one.
  emit ready();
}

void SpectrogramStrip::make_image() {
  const review::Spectrogram* g = spectrogram();
  if (g == nullptr || g->columns == 0) {
    image_ = QImage();
    return;
  }
  image_ = QImage(static_cast<int>(g->columns), static_cast<int>(g->rows()), QImage::Format_RGB32);
  // When all values are equal the span would be 0; the floor avoids the division by zero, and the
  // image comes out in the darkest colour.
  const double span = std::max(1e-6, static_cast<double>(g->high_db - g->low_db));
  for (std::size_t j = 0; j < g->rows(); ++j) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(g->rows() - 1 - j)));
    for (std::size_t i = 0; i < g->columns; ++i) line[i] = colour_at((g->at(i, j) - g->low_db) / span).rgb();
  }
}

// Handles a finished channel with or without a spectrogram. While one is still being computed
// neither branch applies, and the text set by start or progress stays.
void SpectrogramStrip::describe() {
  const QString name = channel_->currentText();
  const review::Spectrogram* g = spectrogram();
  if (g != nullptr) {
    status_->setText(QString());
    const QString text = QStringLiteral(
                             "Spectrogram of %1, 1 to 40 Hz over the whole session; colour from %2 dB "
                             "(dark) to %3 dB (bright) of \u00b5V\u00b2/Hz")
                             .arg(name)
                             .arg(std::lround(g->low_db))
                             .arg(std::lround(g->high_db));
    view_->setAccessibleDescription(text);
    legend_->setAccessibleDescription(
        QStringLiteral("%1 dB (dark) to %2 dB (bright)").arg(std::lround(g->low_db)).arg(std::lround(g->high_db)));
  } else if (done_.count(channel())) {
    status_->setText(QStringLiteral("under 2 s: none"));
    view_->setAccessibleDescription(QStringLiteral("%1 holds less than one 2 s segment: no spectrogram").arg(name));
  }
}

SpectrogramStrip* attach_spectrogram_strip(ReviewWindow* window) {
  auto* strip = new SpectrogramStrip(window);
  // The strip's own layout holds only the view; label, box, legend and status are placed on the
  // window's tools row instead. They are private, which is why this function is a friend.
  place_under_overview(window, strip);
  place_on_tools_row(window, strip->label_);
  place_on_tools_row(window, strip->channel_);
  place_on_tools_row(window, strip->legend_);
  place_on_tools_row(window, strip->status_, 1);
  return strip;
}

}  // namespace pravex::gui
