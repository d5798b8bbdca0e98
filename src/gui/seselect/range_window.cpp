#include "gui/seselect/range_window.hpp"

#include <qcustomplot.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "actions/action_rows.hpp"
#include "gui/common/busy_box.hpp"
#include "gui/common/fixed_geometry.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/return_key.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/edf_save.hpp"
#include "gui/seselect/mark_triangle.hpp"
#include "rawfile/action_code.hpp"

namespace pravex::gui {

namespace {

// The unary plus turns the enumerator into its number, so it can be compared with the plain kind
// stored in an event.
constexpr unsigned kFeedbackStart = +rawfile::ActionKind::feedback_start;
constexpr unsigned kFeedbackPause = +rawfile::ActionKind::feedback_pause;

// Trace values are drawn as they are (physical units); values far beyond the graph are
// held at a distance the painter still handles, so a wild sample draws as a stroke off
// the page instead of upsetting the drawing.
constexpr double kFarOff = 1.0e5;

const QColor kWheat(0xf5, 0xde, 0xb3);
const QColor kLimitColour(0xcd, 0x66, 0x00);  // DarkOrange3: apart from the blue traces and the red cross-hair
const QColor kGray40(0x66, 0x66, 0x66);
const QColor kKhaki(0xf0, 0xe6, 0x8c);
const QColor kKhaki3(0xcd, 0xc6, 0x73);
// Dark blue traces, thin; the band bars beneath them are the background.
const TraceLook kRangeLook{QColor(0x00, 0x00, 0x8b), QColor(kWheat), 0};

// A labelled slider from 0 to 100 percent in a ridged frame of the given colour.
QSlider* make_slider(QWidget* parent, QVBoxLayout* into, const QString& name, const QColor& colour, int value,
                     const QFont& font) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameStyle(QFrame::Box | QFrame::Raised);  // the ridge relief
  frame->setLineWidth(1);
  frame->setMidLineWidth(1);
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Button, colour);
  frame->setPalette(palette);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(6, 2, 6, 2);
  auto* label = new QLabel(QLatin1Char('&') + name, frame);  // Alt+S / Alt+W reach the slider
  label->setFont(font);
  label->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("Width ")));
  auto* slider = new QSlider(Qt::Horizontal, frame);
  slider->setObjectName(name);
  slider->setAccessibleName(name);
  label->setBuddy(slider);
  slider->setRange(0, 100);
  slider->setValue(value);
  // Long enough to move along at any font, however wide the limits' text beside it grows.
  slider->setMinimumWidth(QFontMetrics(font).averageCharWidth() * 24);
  slider->setAutoFillBackground(true);
  slider->setPalette(palette);
  row->addWidget(label);
  row->addWidget(slider, 1);
  into->addWidget(frame);
  return slider;
}

}  // namespace

// Falls back to the fixed family when there is no edict, no such setting, a value that is not
// bytes, or an empty text.
QString range_font_family(const config::Edict* edict) {
  if (edict != nullptr) {
    if (const config::StreamValue* value = config::find_setting(*edict, "ValueFont")) {
      if (auto text = value->as_bytes(); text && !text->empty()) return suite_text(*text);
    }
  }
  return QStringLiteral("Lucida Console");
}

RangeWindow::RangeWindow(const std::filesystem::path& pathname, const rawfile::RecordingInfo& info, QWidget* root,
                         const config::Edict* edict, const TraceData* trace_data, int freeze)
    : QWidget(root, Qt::Window), family_(range_font_family(edict)) {
  if (edict != nullptr) export_folder_ = edict->EXPORTPATH;
  look_ = edict != nullptr ? with_display(kRangeLook, config::trace_display(*edict)) : kRangeLook;
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString::fromStdString(pathname.string()));
  setWindowModality(Qt::ApplicationModal);  // the window takes all input until it closes
  if (root != nullptr) {
    const QString geometry = selection_geometry_text(root, kRangeTop);
    if (freeze != 0) {
      hold_geometry(this, geometry);
    } else {
      apply_geometry(this, geometry);
    }
  } else {
    resize(font_scaled_area(this, QSize(kDefaultMaxW, kDefaultMaxH - 90)));
  }
  // Drawn at once, but no events are handled until the window is complete: a timer that
  // ran now would find a window without its graph.  In the detailed mode the busy window
  // covers it meanwhile.
  show();
  repaint();

  const QFont font = text_font();
  // At a large font on a small screen the texts, the strip and the controls can be taller
  // than the screen: the window then scrolls, every line of its texts kept whole.
  auto* outer = new QVBoxLayout(scrolled_body(this));
  outer->setContentsMargins(6, 4, 6, 6);
  outer->setSpacing(4);
  auto* frame = new QFrame(this);
  auto* texts = new QVBoxLayout(frame);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(0);
  heading_ = new QLabel(suite_text(kRangeHeading), frame);
  heading_->setFont(font);
  heading_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  help_ = new QLabel(suite_text(kRangeHelp), frame);
  help_->setFont(font);
  help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Each text keeps its height, blank lines included: where the screen is short the window
  // scrolls instead of cutting them.
  for (QLabel* label : {heading_, help_}) label->setMinimumHeight(label->sizeHint().height());
  texts->addWidget(heading_, 2);
  texts->addWidget(help_, 5);
  outer->addWidget(frame, 1);

  const bool with_traces = trace_data != nullptr && !trace_data->empty();
  const int traces = with_traces ? static_cast<int>(trace_data->size()) : 1;
  create_graphics(frame, traces, info, with_traces ? trace_data : nullptr);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  edf_ = new QPushButton(QString::fromUtf8(kEdfButtonText), this);
  for (QPushButton* b : {edf_, ok_, cancel_}) {
    b->setFont(font);
    b->setAutoDefault(false);
    b->setFixedWidth(QFontMetrics(font).averageCharWidth() * 10 + 16);
    buttons->addWidget(b);
  }
  connect(edf_, &QPushButton::clicked, this, [this, pathname] { save_edf(pathname); });
  outer->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { gone(1); });
  connect(cancel_, &QPushButton::clicked, this, [this] { gone(0); });
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { return_pressed(); });
  }
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] { gone(0); });
  // The graph takes the keys that move the cross-hair and set the limits.
  plot_->setFocusPolicy(Qt::StrongFocus);
  plot_->setAccessibleName(QStringLiteral("Recording overview"));
  plot_->setAccessibleDescription(
      QStringLiteral("Time line of the recording with its traces, events and the selected range. Left and right "
                     "arrows move the cross-hair, [ sets the beginning and ] the end at the cross-hair."));
  setTabOrder(plot_, start_);
  setTabOrder(start_, width_);
  // The buttons along their row as it is seen.
  setTabOrder(width_, edf_);
  setTabOrder(edf_, ok_);
  setTabOrder(ok_, cancel_);

  selection_.ended = 0;
  selection_.modified = 0;
  ready_ = true;
  show_limits();
  activateWindow();
  raise();
  plot_->setFocus(Qt::OtherFocusReason);
}

RangeWindow::~RangeWindow() = default;

QFont RangeWindow::text_font() const { return QFont(family_, font_scaled_points(this, kRangeTextPoints)); }

void RangeWindow::save_edf(const std::filesystem::path& pathname) {
  // The chosen range once the graph was clicked, else the whole recording.
  std::optional<double> from, to;
  if (selection_.modified && clock_) {
    from = clock_->seconds_of_sample(std::max(0.0, selection_.left));
    to = clock_->seconds_of_sample(selection_.right);
  }
  save_range_as_edf(this, pathname, from, to, {}, export_folder_);
}

void RangeWindow::create_graphics(QWidget* frame, int traces, const rawfile::RecordingInfo& info,
                                  const TraceData* trace_data) {
  std::unique_ptr<BusyBox> busy;
  if (trace_data != nullptr) busy = std::make_unique<BusyBox>(this, suite_text(kDrawingTracesText));

  length_ = info.length;
  rate_ = info.rate;
  // Without a clock there is still a sample axis to choose on; only times cannot be shown.
  if (const auto clock = events::event_clock(info.rate))
    clock_ = *clock;
  else
    no_clock_ = outcome_text(clock.outcome);
  const double l = static_cast<double>(length_);
  bands_ = review::band_geometry(traces);
  const double total = bands_.total_height;

  plot_ = new QCustomPlot(frame);
  plot_->setObjectName(QStringLiteral("graph"));
  // Two inches on the screen (the DPI scales inches itself), more with a larger font.
  const int strip = qRound(2.0 * logicalDpiY() * font_scale(this));
  plot_->setMinimumHeight(strip);
  plot_->setMaximumHeight(strip);
  plot_->setMouseTracking(true);
  plot_->setNoAntialiasingOnDrag(true);
  plot_->setPlottingHint(QCP::phCacheLabels, true);
  frame->layout()->addWidget(plot_);

  plot_->xAxis->setVisible(false);
  plot_->yAxis->setVisible(false);
  plot_->yAxis2->setVisible(false);
  plot_->xAxis2->setVisible(true);
  plot_->xAxis2->setLabel(QStringLiteral("Minutes"));
  plot_->xAxis2->setTickLabels(true);
  plot_->xAxis2->setTicks(true);
  plot_->xAxis->setRange(0, l + rate_);
  // A graph needs some height; hundreds of traces would leave it none.
  plot_->yAxis->setRange(0, std::max(total, 1.0));
  plot_->xAxis2->setRange(0, clock_ ? review::minutes_axis_end(length_, *clock_) : 1.0);
  plot_->xAxis2->setTickLabels(clock_.has_value());
  plot_->axisRect()->setAutoMargins(QCP::msTop);
  plot_->axisRect()->setMargins(QMargins(2, 0, 2, 2));

  // The selection bars lie beneath the traces and the event lines when there are traces,
  // above the event lines otherwise.
  QCPLayer* main = plot_->layer(QStringLiteral("main"));
  plot_->addLayer(QStringLiteral("selection"), main, trace_data ? QCustomPlot::limBelow : QCustomPlot::limAbove);
  QCPLayer* selection_layer = plot_->layer(QStringLiteral("selection"));
  // The cross-hair and the text marks change with every mouse movement: on a layer of
  // their own, redrawn without redrawing the traces.
  plot_->addLayer(QStringLiteral("cursor"), plot_->layer(QStringLiteral("axes")), QCustomPlot::limAbove);
  cursor_layer_ = plot_->layer(QStringLiteral("cursor"));
  cursor_layer_->setMode(QCPLayer::lmBuffered);

  for (int t = 0; t < traces; ++t) {
    const review::TraceBand band = review::trace_band(bands_, t);
    if (trace_data != nullptr) {
      const std::vector<double>& values = (*trace_data)[static_cast<std::size_t>(t)];
      auto* centre = new QCPItemLine(plot_);
      centre->setPen(QPen(kGray40));
      centre->start->setCoords(0, band.centre);
      centre->end->setCoords(values.empty() ? 0.0 : static_cast<double>(values.size() - 1), band.centre);
      QCPGraph* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
      graph->setPen(trace_pen(look_));
      graph->setLineStyle(QCPGraph::lsLine);
      graph->setScatterStyle(QCPScatterStyle::ssNone);
      graph->setAdaptiveSampling(false);  // the points are already one or two per column
      graph->removeFromLegend();
      graphs_.push_back(graph);
      columns_.emplace_back(std::span<const double>(values));
      centres_.push_back(band.centre);
    }
    auto* bar = new QCPItemRect(plot_);
    bar->setLayer(selection_layer);
    bar->setPen(Qt::NoPen);
    bar->setBrush(kWheat);
    bar->topLeft->setCoords(0, band.top);
    bar->bottomRight->setCoords(l, band.bottom);
    bars_.push_back(bar);
  }
  plot_->legend->setVisible(false);

  selection_.right = l;
  selection_.highest = l;
  half_width_ = review::marker_half_width(length_, bands_);

  // Events are logged on the event clock and drawn on the sample axis.
  const std::span<const rawfile::RecordingEvent> placed =
      clock_ ? std::span<const rawfile::RecordingEvent>(info.events) : std::span<const rawfile::RecordingEvent>();
  for (const rawfile::RecordingEvent& e : placed) {
    const double x = clock_->sample_of_tick(e.time);
    if (e.kind == kFeedbackStart || e.kind == kFeedbackPause) {
      auto* line = new QCPItemLine(plot_);
      line->setPen(QPen(Qt::black));
      line->start->setCoords(x, 0);
      line->end->setCoords(x, total);
      ++event_lines_;
    } else if (rawfile::is_mark_kind(e.kind)) {
      const bool text = e.kind != +rawfile::ActionKind::mark;
      auto* triangle = new MarkTriangle(plot_);
      triangle->setPen(QPen(Qt::black, 1));
      triangle->setBrush(text ? Qt::black : Qt::white);
      triangle->first->setCoords(x - static_cast<double>(half_width_), 0);
      triangle->apex->setCoords(x, total / 10.0);
      triangle->last->setCoords(x + static_cast<double>(half_width_), 0);
      ++triangles_;
      if (text) {
        auto* label = new QCPItemText(plot_);
        label->setLayer(cursor_layer_);
        const std::string& words = e.text ? *e.text : std::string();
        label->setText(suite_text(words));
        label->setFont(QFont(family_, font_scaled_points(this, 9)));
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->position->setCoords(x, 3);
        text_marks_.push_back({label, x});
      }
    }
  }
  for (const review::PeriodLabel& p : review::period_labels(placed)) {
    auto* number = new QCPItemText(plot_);
    number->setText(QString::asprintf("%d", p.number));
    number->setFont(QFont(family_, font_scaled_points(this, 10)));
    number->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    number->position->setCoords(clock_->sample_of_tick(static_cast<double>(p.x)), total - bands_.band_gap);
    numbers_.push_back(number);
  }

  // The limits over the traces (the wheat bars lie beneath them and vanish under dense ones).
  for (auto& line : limit_lines_) {
    line = new QCPItemLine(plot_);
    line->setLayer(plot_->layer(QStringLiteral("main")));
    line->setPen(QPen(kLimitColour, 2));
    line->setClipToAxisRect(true);
  }
  limit_lines_[0]->start->setCoords(0, 0);
  limit_lines_[0]->end->setCoords(0, total);
  limit_lines_[1]->start->setCoords(l, 0);
  limit_lines_[1]->end->setCoords(l, total);

  crosshair_ = new QCPItemLine(plot_);
  crosshair_->setLayer(cursor_layer_);
  crosshair_->setPen(QPen(Qt::red, 1));
  crosshair_->start->setCoords(0, 1);
  crosshair_->end->setCoords(0, total - 5);

  auto* sliders = new QVBoxLayout();
  sliders->setSpacing(2);
  const QFont font = text_font();
  start_ = make_slider(frame, sliders, QStringLiteral("Start"), kKhaki, 0, font);
  width_ = make_slider(frame, sliders, QStringLiteral("Width"), kKhaki3, 100, font);
  auto* slider_row = new QHBoxLayout();
  slider_row->addLayout(sliders, 1);
  // The chosen range as text: the bar alone is hard to read on a long recording.
  limits_ = new QLabel(frame);
  limits_->setObjectName(QStringLiteral("limits"));
  limits_->setFont(font);
  limits_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  slider_row->addWidget(limits_);
  static_cast<QVBoxLayout*>(frame->layout())->addLayout(slider_row);
  connect(start_, &QSlider::valueChanged, this, [this] { set_view(); });
  connect(width_, &QSlider::valueChanged, this, [this] { set_view(); });

  connect(plot_, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) mouseXX(0, event);
    if (event->button() == Qt::RightButton) mouseXX(1, event);
  });
  connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) { mouse_moved(event); });
  connect(plot_, &QCustomPlot::afterLayout, this, [this] { redraw_traces(); });

  set_view();
}

void RangeWindow::set_view() {
  review::View view = review::slider_view(length_, start_->value(), width_->value());
  if (view.start_slider) {
    const QSignalBlocker quiet(start_);
    start_->setValue(*view.start_slider);
  }
  // A recording of no length still needs an axis of some width.
  const double width = view.width > 0 ? view.width : 1.0;
  plot_->xAxis->setRange(view.start, view.start + width);
  if (clock_) {
    const double per_minute = 60.0 * clock_->samples_per_second;
    plot_->xAxis2->setRange(view.start / per_minute, (view.start + width) / per_minute);
  }
  redraw_traces();
  plot_->replot();
}

// Recomputes the points of each trace for the range shown and the width in pixels, so the drawing
// cost follows the width of the graph and not the length of the recording. It only replaces the
// data; the caller or the running replot does the painting.
void RangeWindow::redraw_traces() {
  if (graphs_.empty()) return;
  const QCPRange shown = plot_->xAxis->range();
  // Before the first layout the width may be zero, and at least one column is needed.
  const int pixels = std::max(1, plot_->axisRect()->width());
  QVector<QCPGraphData> points;
  for (std::size_t t = 0; t < graphs_.size(); ++t) {
    columns_[t].points(shown.lower, shown.upper, pixels, scratch_);
    points.resize(static_cast<qsizetype>(scratch_.size()));
    const double centre = centres_[t];
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
      const double v = scratch_[i].value;
      // The value is subtracted, so positive values go downwards: 20 on a centre of 50 is drawn at
      // 30. A value of 1e9 is held at -1e5. NaN is passed on, and QCustomPlot leaves a gap in the
      // line there.
      const double y = std::isnan(v) ? v : std::clamp(centre - v, -kFarOff, kFarOff);
      points[static_cast<qsizetype>(i)] = QCPGraphData(scratch_[i].x, y);
    }
    // The true promises that the points are already in rising order of x, so QCustomPlot does not
    // sort them.
    graphs_[t]->data()->set(points, true);
  }
}

void RangeWindow::mouseXX(int button, QMouseEvent* event) {
  set_limit(button, plot_->xAxis->pixelToCoord(event->position().x()));
}

void RangeWindow::set_limit(int button, double x) {
  review::click(selection_, button, x);
  show_limits();
  for (QCPItemRect* bar : bars_) {
    const double top = bar->topLeft->coords().y();
    const double bottom = bar->bottomRight->coords().y();
    bar->topLeft->setCoords(selection_.left, top);
    bar->bottomRight->setCoords(selection_.right, bottom);
  }
  const double total = bands_.total_height;
  limit_lines_[0]->start->setCoords(selection_.left, 0);
  limit_lines_[0]->end->setCoords(selection_.left, total);
  limit_lines_[1]->start->setCoords(selection_.right, 0);
  limit_lines_[1]->end->setCoords(selection_.right, total);
  plot_->replot();
}

void RangeWindow::mouse_moved(QMouseEvent* event) { move_crosshair(plot_->xAxis->pixelToCoord(event->position().x())); }

// Remembers the position as well as drawing it, because [ and ] set a limit at the last cross-hair
// position. Only the cursor layer is redrawn, which keeps the movement quick over many traces.
void RangeWindow::move_crosshair(double x) {
  crosshair_x_ = x;
  crosshair_->start->setCoords(x, 1);
  crosshair_->end->setCoords(x, bands_.total_height - 5);
  for (const TextMark& mark : text_marks_) mark.item->setVisible(review::text_mark_visible(mark.x, x, half_width_));
  cursor_layer_->replot();
}

std::vector<QCPItemText*> RangeWindow::text_marks() const {
  std::vector<QCPItemText*> out;
  for (const TextMark& mark : text_marks_) out.push_back(mark.item);
  return out;
}

double RangeWindow::pixel_of(double x) const { return plot_->xAxis->coordToPixel(x); }

// The flag must be set before close(), which runs closeEvent() and so emits closed(); a receiver
// then finds the result in place.
void RangeWindow::gone(int flag) {
  selection_.ended = flag;
  close();
}

void RangeWindow::return_pressed() { press_default(ok_); }

void RangeWindow::show_limits() {
  if (!clock_) {
    limits_->setText(no_clock_);
    return;
  }
  const auto text = [this](double x) {
    // The limits are sample positions; the texts are the listing's, of the event clock.
    const double time = std::clamp(std::round(clock_->tick_of_sample(std::max(0.0, x))), 0.0, 4294967295.0);
    return QString::fromStdString(actions::minutes_text(static_cast<std::uint32_t>(time)));
  };
  limits_->setText(
      QStringLiteral("Beginning %1   End %2   Duration %3")
          .arg(text(selection_.left), text(selection_.right), text(std::max(0.0, selection_.right - selection_.left))));
}

// The plot does not handle keys itself, so those pressed while it has the focus arrive here. A
// focused slider takes the arrows, Home and End for its own movement first.
void RangeWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Reaches the window here when no shortcut took it (the window not active yet).
      return_pressed();
      return;
    case Qt::Key_Escape:
      gone(0);
      return;
    case Qt::Key_BracketLeft:
      set_limit(0, crosshair_x_);
      return;
    case Qt::Key_BracketRight:
      set_limit(1, crosshair_x_);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: {
      // An arrow moves the cross-hair by a hundredth of what is shown (one pixel column
      // with Shift); Home and End put it at the ends of the view.
      const QCPRange shown = plot_->xAxis->range();
      const double step = event->modifiers() & Qt::ShiftModifier
                              ? shown.size() / std::max(1, plot_->axisRect()->width())
                              : shown.size() / 100.0;
      double x = crosshair_x_;
      if (event->key() == Qt::Key_Left) x -= step;
      if (event->key() == Qt::Key_Right) x += step;
      if (event->key() == Qt::Key_Home) x = shown.lower;
      if (event->key() == Qt::Key_End) x = shown.upper;
      // Keeps the cross-hair inside both the view and the recording, as the view can reach past
      // the end: a recording of no length is shown one sample wide. std::clamp needs its lower
      // bound not above the upper one, so the view must begin within the recording.
      move_crosshair(std::clamp(x, std::max(0.0, shown.lower), std::min(static_cast<double>(length_), shown.upper)));
      return;
    }
    default:
      QWidget::keyPressEvent(event);
  }
}

void RangeWindow::closeEvent(QCloseEvent* event) {
  // The close box ends the window like Cancel; gone() has set the flag already.
  event->accept();
  // A closed window can get another close event; the flag keeps closed() from being emitted twice.
  if (!finished_) {
    finished_ = true;
    emit closed();
  }
}

}  // namespace pravex::gui
