/*
 * Keeps a spectrum in step with either the visible page or a stretch picked by Shift+drag on the
 * traces, and shows it as a plot with a readout. Page changes, a new selection and artifact
 * changes go through schedule, which merges them into one refresh; refresh computes spectrum_, and
 * the plot and the readout both take their content from it. The panel watches the traces through
 * an event filter, while a transparent overlay on top of them marks the stretch. Stretches are
 * held as sample positions and turned into seconds only for the computation.
 */
#include "gui/review/psd_panel.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "artifacts/recording_artifacts.hpp"
#include "gui/common/focus_frame.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/review/artifact_layer.hpp"
#include "gui/review/trace_painter.hpp"
#include "gui/review/window_parts.hpp"

namespace pravex::gui {

namespace {

constexpr double kLeastSelectionSeconds = 0.25;  // a shorter drag is a click
constexpr double kPageStepHz = 5;

// The chosen stretch over the traces; every mouse event goes through to them.
class SelectionOverlay : public QWidget {
 public:
  SelectionOverlay(SpectrumPanel* panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    setObjectName(QStringLiteral("spectrum_selection"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt fills no background, so the traces underneath stay visible around the band.
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& sel = panel_->selection();
    // A selection outlives hiding the panel, but its mark is not drawn until the panel is shown
    // again.
    if (!sel || panel_->isHidden()) return;
    const TraceView* view = panel_->window()->traces();
    const TraceGeometry g = view->geometry_now();
    const double a = x_of_sample(g, view->page(), sel->first);
    const double b = x_of_sample(g, view->page(), sel->second);
    QPainter p(this);
    // A stretch that overlaps the page only in part has an edge outside it; the clip keeps the
    // band within the trace area.
    p.setClipRect(g.traces);
    const QRectF band(std::min(a, b), g.traces.top(), std::max(2.0, std::abs(b - a)), g.traces.height());
    p.fillRect(band, QColor(40, 90, 220, 45));
    p.setPen(QPen(QColor(40, 90, 220), 1));
    p.drawLine(band.topLeft(), band.bottomLeft());
    p.drawLine(band.topRight(), band.bottomRight());
  }

 private:
  SpectrumPanel* panel_;
};

}  // namespace

SpectrumPlot::SpectrumPlot(SpectrumPanel* panel) : QWidget(panel), panel_(panel) {
  setObjectName(QStringLiteral("spectrum_plot"));
  setAccessibleName(QStringLiteral("Spectrum"));
  // Key events reach only the widget with focus, so the frequency cursor needs the plot to take it
  // by Tab and by click.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Computed afresh on each call from the present size, spectrum and font, so painting, pointer and
// keys cannot work from different axes.
SpectrumGeometry SpectrumPlot::geometry_now() const {
  return spectrum_geometry(rect().adjusted(1, 1, -1, -1), panel_->spectrum(), fontMetrics());
}

// Clamps to the present top frequency and rewrites the description that a screen reader reads.
// That text contains power values, so refresh calls this again with an unchanged cursor after each
// new spectrum.
void SpectrumPlot::set_cursor_hz(std::optional<double> hz) {
  const double top = geometry_now().top_hz;
  cursor_hz_ = hz ? std::optional<double>(std::clamp(*hz, 0.0, top)) : std::nullopt;
  setAccessibleDescription(cursor_hz_ ? spectrum_at(panel_->spectrum(), panel_->labels(), *cursor_hz_)
                                      : QStringLiteral("Left and Right read the power at a frequency"));
  update();
}

void SpectrumPlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const SpectrumGeometry g = geometry_now();
  // The pointer's frequency takes precedence over the keyboard cursor, which is kept and shows
  // again once the pointer leaves the plot.
  paint_spectrum(p, g, panel_->spectrum(), panel_->labels(), hover_hz_ ? hover_hz_ : cursor_hz_,
                 panel_->window()->traces()->current_channel());
  if (hasFocus()) draw_focus_frame(p, rect());
}

void SpectrumPlot::mouseMoveEvent(QMouseEvent* event) {
  const SpectrumGeometry g = geometry_now();
  if (!g.plot.contains(event->position().toPoint())) {
    hover_hz_.reset();
    QToolTip::hideText();
  } else {
    hover_hz_ = hz_at_x(g, event->position().x());
    QToolTip::showText(event->globalPosition().toPoint(), spectrum_at(panel_->spectrum(), panel_->labels(), *hover_hz_),
                       this);
  }
  update();
}

// No move event arrives after the pointer has left the widget, so without this the hover line
// would stay behind.
void SpectrumPlot::leaveEvent(QEvent*) {
  hover_hz_.reset();
  update();
}

void SpectrumPlot::keyPressEvent(QKeyEvent* event) {
  const auto& channels = panel_->spectrum().channels;
  // With bins starting at 0 Hz, the frequency of bin 1 is the spacing, so one press moves one bin.
  // Without a spectrum the step is 0.5 Hz.
  const double df = !channels.empty() && channels.front().spectrum.frequencies.size() > 1
                        ? channels.front().spectrum.frequencies[1]
                        : 0.5;
  // The first Left or Right only places the cursor at 10 Hz, the next one moves it. Page Up
  // without a cursor goes straight to 15 Hz. Steps past either end are held back by set_cursor_hz.
  const double at = cursor_hz_.value_or(10.0);
  switch (event->key()) {
    case Qt::Key_Left:
      set_cursor_hz(cursor_hz_ ? at - df : at);
      break;
    case Qt::Key_Right:
      set_cursor_hz(cursor_hz_ ? at + df : at);
      break;
    case Qt::Key_PageUp:
      set_cursor_hz(at + kPageStepHz);
      break;
    case Qt::Key_PageDown:
      set_cursor_hz(at - kPageStepHz);
      break;
    case Qt::Key_Home:
      set_cursor_hz(0.0);
      break;
    case Qt::Key_End:
      set_cursor_hz(geometry_now().top_hz);
      break;
    default:
      // Returns before accept, so that keys the plot has no use for can travel on to its parent
      // widgets.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

// Gaining and losing focus both need a repaint, since the focus frame is drawn in paintEvent.
void SpectrumPlot::focusInEvent(QFocusEvent*) { update(); }
void SpectrumPlot::focusOutEvent(QFocusEvent*) { update(); }

// The overlay is a child of the traces, not of the panel, so it lies over them and shares their
// coordinates. The panel starts hidden and computes nothing until it is first shown.
SpectrumPanel::SpectrumPanel(ReviewWindow* window, std::function<common::Checked<session::Session>()> read_session)
    : window_(window),
      read_session_(std::move(read_session)),
      plot_(nullptr),
      readout_(new QLabel),
      button_(new QPushButton(QStringLiteral("Spectrum"))),
      overlay_(new SelectionOverlay(this, window->traces())) {
  setObjectName(QStringLiteral("spectrum_panel"));
  setAccessibleName(QStringLiteral("Spectrum panel"));
  plot_ = new SpectrumPlot(this);
  for (const auto& c : window_->recording().channels) labels_ << suite_text(c->label);
  readout_->setObjectName(QStringLiteral("spectrum_readout"));
  readout_->setAccessibleName(QStringLiteral("Spectrum readout"));
  readout_->setWordWrap(true);
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  readout_->setFocusPolicy(Qt::StrongFocus);
  readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 2);
  layout->addWidget(plot_, 1);
  layout->addWidget(readout_);
  setMinimumWidth(260);
  hide();

  button_->setObjectName(QStringLiteral("spectrum_toggle"));
  button_->setCheckable(true);
  button_->setToolTip(QStringLiteral("Show the spectrum of the page (F); Shift+drag on the traces for a stretch"));
  button_->setAccessibleName(QStringLiteral("Spectrum panel"));
  // Uses clicked, not toggled: clicked is not emitted by setChecked, so the call in toggle does
  // not lead back here.
  connect(button_, &QPushButton::clicked, this, [this] { toggle(); });
  auto* key = new QShortcut(QKeySequence(Qt::Key_F), window_);
  key->setContext(Qt::WindowShortcut);
  connect(key, &QShortcut::activated, this, [this] { toggle(); });

  window_->traces()->installEventFilter(this);
  connect(window_->traces(), &TraceView::pageChanged, this, [this] {
    // A stretch that has left the page is let go: the panel follows the page again.
    if (selection_) {
      const review::Page& p = window_->traces()->page();
      // Dropped only when wholly outside. For a page from 1000 to 1500, a stretch from 1600 to
      // 1700 goes, while one from 1400 to 1600 stays.
      if (selection_->second < p.start || selection_->first > p.start + p.width) selection_.reset();
    }
    overlay_->update();
    schedule();
  });
  overlay_->setGeometry(window_->traces()->rect());
  overlay_->show();
  // There is no cursor yet; the call puts the hint about the Left and Right keys into the plot's
  // description.
  plot_->set_cursor_hz(std::nullopt);
}

void SpectrumPanel::toggle() {
  // isHidden reads the panel's own flag. isVisible would also be false while the window itself is
  // not shown yet, and toggling would then go wrong.
  setVisible(isHidden());
  // A click has already flipped the button, but the F key and a finished drag have not.
  button_->setChecked(!isHidden());
  // schedule ignores requests while the panel is hidden, so what it last computed may be out of
  // date by now.
  if (!isHidden()) refresh();
  overlay_->update();
}

// Accepts the two ends in either order, since everything that reads the selection expects first <=
// second. An empty value makes the panel follow the page again.
void SpectrumPanel::set_selection(std::optional<std::pair<double, double>> samples) {
  if (samples && samples->first > samples->second) std::swap(samples->first, samples->second);
  selection_ = samples;
  overlay_->update();
  schedule();
}

// Several changes within one turn of the event loop end in a single refresh: the first sets
// pending_ and the others return. The timer belongs to the panel, so it cannot fire after the
// panel is gone.
void SpectrumPanel::schedule() {
  if (isHidden() || pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // A direct refresh, as from toggle, may have cleared the flag in the meantime; the timer then
    // has nothing left to do.
    if (pending_) refresh();
  });
}

// Reads the session once, at the first refresh. streams_ is filled before the read, so a failed
// read is not repeated and refresh can dereference it either way; the failure's message is kept
// for the readout.
void SpectrumPanel::bands_needed() {
  if (streams_) return;
  streams_.emplace();
  if (!read_session_) return;
  const auto s = read_session_();
  if (s)
    *streams_ = review::band_settings(*s);
  else
    session_problem_ = QString::fromStdString(s.outcome.message());
}

// The result has one list of spans per channel, in channel order, or is empty altogether when
// there is no artifact layer or it excludes nothing.
std::vector<std::vector<signal::TimeSpan>> SpectrumPanel::excluded() const {
  std::vector<std::vector<signal::TimeSpan>> out;
  const auto* layer = window_->findChild<ArtifactLayer*>(QStringLiteral("artifacts"));
  if (layer == nullptr) return out;
  const std::vector<artifacts::ArtifactSpan> spans = layer->excluded();
  if (spans.empty()) return out;
  for (std::size_t k = 0; k < window_->recording().channels.size(); ++k) out.push_back(artifacts::time_spans(spans, k));
  return out;
}

void SpectrumPanel::refresh() {
  // Cleared first, so that a change arriving from here on can schedule another refresh.
  pending_ = false;
  bands_needed();
  // The artifact layer may be added to the window after this panel, so it is looked for at each
  // refresh until found. The flag keeps the connection from being made twice.
  if (!artifacts_connected_)
    if (auto* layer = window_->findChild<ArtifactLayer*>(QStringLiteral("artifacts"))) {
      connect(layer, &ArtifactLayer::changed, this, [this] { schedule(); });
      artifacts_connected_ = true;
    }
  const review::ReviewRecording& r = window_->recording();
  const review::Page& page = window_->traces()->page();
  const double from = selection_ ? selection_->first : page.start;
  const double to = selection_ ? selection_->second : page.start + page.width;
  spectrum_ = review::page_spectrum(r, *streams_, review::seconds_of(r.timeline, from),
                                    review::seconds_of(r.timeline, to), excluded());
  QString text = spectrum_readout(spectrum_, labels_);
  if (selection_) text = QStringLiteral("Chosen stretch. ") + text;
  if (!session_problem_.isEmpty()) text += QStringLiteral(" The streams' bands cannot be read: ") + session_problem_;
  readout_->setText(text);
  // Setting the cursor to its own value clamps it to the new spectrum's top frequency and brings
  // its spoken powers up to date.
  plot_->set_cursor_hz(plot_->cursor_hz());
  plot_->update();
}

// Returning true keeps an event from the traces, returning false lets them handle it as usual.
// Only a drag begun with Shift and the left button is kept; drag_from_ is set for just as long as
// it lasts.
bool SpectrumPanel::eventFilter(QObject* watched, QEvent* event) {
  TraceView* traces = window_->traces();
  if (watched != traces) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::Resize) {
    // The overlay is in no layout, so it has to follow the size of the traces by hand.
    overlay_->setGeometry(traces->rect());
    return false;
  }
  const auto shifted = [](const QMouseEvent* m) {
    // Ctrl+Shift is left to the traces.
    return (m->modifiers() & Qt::ShiftModifier) && !(m->modifiers() & Qt::ControlModifier);
  };
  const auto sample_at = [traces](const QMouseEvent* m) {
    return sample_at_x(traces->geometry_now(), traces->page(), m->position().x());
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton || !shifted(m)) return false;
      // The press does not reach the traces' own handler, so the focus is given to them here.
      traces->setFocus(Qt::MouseFocusReason);
      drag_from_ = sample_at(m);
      return true;
    }
    case QEvent::MouseMove: {
      const auto* m = static_cast<QMouseEvent*>(event);
      // Asks for the drag and not for Shift, so letting go of the key half way does not break the
      // selection off.
      if (!drag_from_) return false;
      const double to = sample_at(m);
      // Set directly and not through set_selection, so that only the mark follows the pointer; the
      // spectrum is computed on release.
      selection_ = {std::min(*drag_from_, to), std::max(*drag_from_, to)};
      overlay_->update();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* m = static_cast<QMouseEvent*>(event);
      if (!drag_from_ || m->button() != Qt::LeftButton) return false;
      const double to = sample_at(m);
      const std::pair<double, double> chosen{std::min(*drag_from_, to), std::max(*drag_from_, to)};
      drag_from_.reset();
      const double rate = review::samples_per_second(window_->recording().timeline);
      const double least = kLeastSelectionSeconds * rate;
      // At 250 samples per second the least length is 62.5 samples: a drag over 100 samples is
      // taken, one over 40 clears the selection and the panel returns to the page.
      set_selection(chosen.second - chosen.first >= least ? std::optional(chosen) : std::nullopt);
      // Choosing a stretch opens a hidden panel. It has to follow set_selection, because toggle
      // refreshes at once from the selection.
      if (isHidden() && selection_) toggle();
      return true;
    }
    default:
      return false;
  }
}

SpectrumPanel* attach_spectrum_panel(ReviewWindow* window,
                                     std::function<common::Checked<session::Session>()> read_session) {
  // Without a reader given, the session is read from the recording's own path. The path is copied
  // into the function now, while the reading itself waits for the first refresh.
  if (!read_session) read_session = [path = window->recording().path] { return session::read_session(path); };
  auto* panel = new SpectrumPanel(window, std::move(read_session));
  place_beside_traces(window, panel);
  place_on_tools_row(window, panel->toggle_button());
  return panel;
}

}  // namespace pravex::gui
