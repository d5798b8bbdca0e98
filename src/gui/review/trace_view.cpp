/*
 * Turns keys, wheel and mouse into changes of the page, the amplitudes and the cursor of a
 * recording shown as traces. Page moves by key, wheel or drag go through set_page(), which clamps
 * them and emits pageChanged only for a real change; set_recording() and set_cursor() assign the
 * page themselves. Painting and hit tests both start from scene(), a snapshot of the state, and
 * trace_geometry(), so a click finds what was drawn under it. Page, spans, cursor and chosen
 * channel are described for screen readers as well as drawn, so changing one calls for
 * update_description() as well as update().
 */
#include "gui/review/trace_view.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {

constexpr double kDefaultSpan = 100;  // microvolts per band before a fit
// Compared with the horizontal distance only: 4 pixels still make a click, 5 a drag.
constexpr int kDragSlop = 4;          // pixels a press may move and still be a click

}  // namespace

TraceView::TraceView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("traces"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is down and the hover line would not follow
  // the mouse.
  setMouseTracking(true);
  setMinimumSize(320, 200);
  setAccessibleName(QStringLiteral("EEG traces"));
  // paint_traces() fills the whole area itself, so Qt need not clear the widget before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Both pointers are kept, not copied from, so the recording and the listing must stay alive until
// another call replaces them. The order matters: fit_page() comes last because it reads the
// recording, the page and the spans, which must already number one per channel. pageChanged is not
// emitted here.
void TraceView::set_recording(const review::ReviewRecording* recording, const actions::ViewerListing* listing,
                              review::Page page) {
  recording_ = recording;
  listing_ = listing;
  spans_.assign(recording ? recording->channels.size() : 0, kDefaultSpan);
  current_ = -1;
  cursor_.reset();
  page_ = recording ? review::clamp_page(recording->timeline, page) : page;
  fit_page();
}

void TraceView::set_page(review::Page page) {
  if (recording_ == nullptr) return;
  // Clamped before the comparison, so a move that the recording's end cancels counts as no change
  // and sends no signal.
  page = review::clamp_page(recording_->timeline, page);
  if (page == page_) return;
  page_ = page;
  update_description();
  update();
  emit pageChanged();
}

void TraceView::set_spans(std::vector<double> spans) {
  spans_ = std::move(spans);
  // Keeps one span per channel: with 8 channels, 6 given spans are followed by two of 100, and a
  // ninth would be dropped.
  spans_.resize(recording_ ? recording_->channels.size() : 0, kDefaultSpan);
  update_description();
  update();
}

// Places the cursor and lets show_time() decide whether the page has to move with it. The page is
// assigned directly, so the description is rebuilt once, after both are settled. timeChosen is
// left to the caller.
void TraceView::set_cursor(double sample) {
  cursor_ = sample;
  if (recording_ != nullptr) {
    const review::Page shown = review::show_time(recording_->timeline, page_, sample);
    if (!(shown == page_)) {
      page_ = shown;
      emit pageChanged();
    }
  }
  update_description();
  update();
}

void TraceView::fit_page() {
  if (recording_ == nullptr) return;
  // Fitted to the filtered traces when there are some, since those are what is painted.
  review::fit_spans(*recording_, page_, spans_, filtered_.get());
  update_description();
  update();
}

// A negative channel steps all the spans; otherwise only the matching index changes, and an index
// past the end changes nothing.
void TraceView::step_amplitude(int channel, int steps) {
  // A larger span draws smaller: "+" (steps > 0) enlarges the traces.
  for (std::size_t c = 0; c < spans_.size(); ++c)
    if (channel < 0 || static_cast<int>(c) == channel) spans_[c] = review::step_span(spans_[c], -steps);
  update_description();
  update();
}

TraceScene TraceView::scene() const {
  TraceScene s;
  s.recording = recording_;
  s.listing = listing_;
  s.page = page_;
  // A view into spans_, not a copy: use the scene before anything resizes or replaces the spans.
  s.spans = spans_;
  s.current_channel = current_;
  s.cursor = cursor_;
  s.hover = hover_;
  s.focused = hasFocus();
  s.filtered = filtered_.get();
  s.filter_label = filter_label_;
  s.look = look_;
  return s;
}

void TraceView::set_look(const TraceLook& look) {
  look_ = look;
  update();
}

void TraceView::set_filtered(std::shared_ptr<const review::FilteredTraces> filtered, QString label) {
  // Shared ownership keeps the filtered traces alive while a scene carries the bare pointer. The
  // spans are not refitted here.
  filtered_ = std::move(filtered);
  filter_label_ = std::move(label);
  update_description();
  update();
}

TraceGeometry TraceView::geometry_now() const { return trace_geometry(rect(), scene(), fontMetrics()); }

void TraceView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TraceScene s = scene();
  paint_traces(p, trace_geometry(rect(), s, p.fontMetrics()), s);
}

void TraceView::keyPressEvent(QKeyEvent* event) {
  if (recording_ == nullptr) {
    QWidget::keyPressEvent(event);
    return;
  }
  const auto& line = recording_->timeline;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // The point zooming holds on to when no cursor is set.
  const double centre = page_.start + page_.width / 2;
  switch (event->key()) {
    case Qt::Key_PageDown:
      set_page(review::turn_page(line, page_, 1));
      break;
    case Qt::Key_PageUp:
      set_page(review::turn_page(line, page_, -1));
      break;
    case Qt::Key_Right:
      // With Ctrl the step goes out as a signal and this widget moves nothing itself; without it
      // the page shifts by a tenth of a Page Down.
      if (ctrl)
        emit stepLine(1);
      else
        set_page(review::turn_page(line, page_, 0.1));
      break;
    case Qt::Key_Left:
      if (ctrl)
        emit stepLine(-1);
      else
        set_page(review::turn_page(line, page_, -0.1));
      break;
    case Qt::Key_Home:
      set_page(review::home_page(line, page_));
      break;
    case Qt::Key_End:
      set_page(review::end_page(line, page_));
      break;
    case Qt::Key_BracketLeft:
      set_page(review::zoom_page(line, page_, -1, cursor_.value_or(centre)));
      break;
    case Qt::Key_BracketRight:
      set_page(review::zoom_page(line, page_, 1, cursor_.value_or(centre)));
      break;
    case Qt::Key_Plus:
    // Plus shares its key with the equals sign on many keyboards, so this works without Shift too.
    case Qt::Key_Equal:
      if (ctrl)
        set_page(review::zoom_page(line, page_, -1, cursor_.value_or(centre)));
      else
        step_amplitude(-1, 1);
      break;
    case Qt::Key_Minus:
      if (ctrl)
        set_page(review::zoom_page(line, page_, 1, cursor_.value_or(centre)));
      else
        step_amplitude(-1, -1);
      break;
    case Qt::Key_Asterisk:
      // With no channel chosen the first is taken, because -1 would make step_amplitude() change
      // them all.
      step_amplitude(current_ < 0 ? 0 : current_, 1);
      break;
    case Qt::Key_Slash:
      step_amplitude(current_ < 0 ? 0 : current_, -1);
      break;
    case Qt::Key_Down:
      // From -1, none chosen, the first press gives channel 0; at the last channel it stays there.
      current_ = std::min(current_ + 1, static_cast<int>(spans_.size()) - 1);
      update_description();
      update();
      break;
    case Qt::Key_Up:
      current_ = std::max(current_ - 1, 0);
      update_description();
      update();
      break;
    case Qt::Key_A:
      fit_page();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A cursor off the page is passed over, so the chosen time is one in view. With a page from
      // 1000 to 1500, a cursor at 1200 is used, while one at 1800 gives the centre, 1250.
      const double at = cursor_ && *cursor_ >= page_.start && *cursor_ <= page_.start + page_.width ? *cursor_ : centre;
      set_cursor(at);
      emit timeChosen(at);
      break;
    }
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void TraceView::wheelEvent(QWheelEvent* event) {
  if (recording_ == nullptr) return;
  // Qt reports 120 for one ordinary wheel notch: 240 gives 2. A smaller delta, as from a fine
  // wheel or touchpad, divides to 0 and is counted as one notch in its direction, so 30 gives 1
  // and -30 gives -1.
  const int notches = event->angleDelta().y() / 120 != 0 ? event->angleDelta().y() / 120
                                                         : (event->angleDelta().y() > 0   ? 1
                                                            : event->angleDelta().y() < 0 ? -1
                                                                                          : 0);
  if (notches == 0) return;
  const TraceGeometry g = geometry_now();
  const QPointF at = event->position();
  if ((event->modifiers() & Qt::ControlModifier) != 0) {
    // Wheel away from the user: a narrower page about the point under the mouse.
    set_page(review::zoom_page(recording_->timeline, page_, -notches, sample_at_x(g, page_, at.x())));
  } else if (in_labels(g, at.x()) && band_at(g, at.y()) >= 0) {
    // Reached only with a real band: the -1 that band_at() returns beside the axis or the event
    // strip would scale every channel.
    step_amplitude(band_at(g, at.y()), notches);
  } else {
    // Away from the user goes back in time: two notches shift by -0.2.
    set_page(review::turn_page(recording_->timeline, page_, -0.1 * notches));
  }
  event->accept();
}

void TraceView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  press_ = event->position();
  // A drag is measured from the page as it was at the press, not from the page as last moved.
  press_page_ = page_;
  dragged_ = false;
}

void TraceView::mouseMoveEvent(QMouseEvent* event) {
  if (recording_ == nullptr) return;
  const TraceGeometry g = geometry_now();
  const QPointF at = event->position();
  if (press_ && (event->buttons() & Qt::LeftButton)) {
    // Stays set until the next press, so dragging back to the start does not turn into a click.
    if (std::abs(at.x() - press_->x()) > kDragSlop) dragged_ = true;
    if (dragged_) {
      review::Page moved = press_page_;
      // Moving right brings earlier samples in: with traces 800 pixels wide and a page of 4000
      // samples, 80 pixels take 400 off the start. Using the total distance from the press keeps
      // clamped or rounded steps from adding up.
      moved.start -= (at.x() - press_->x()) / std::max(1, g.traces.width()) * press_page_.width;
      set_page(moved);
    }
  }
  if (g.traces.united(g.events).contains(at.toPoint())) {
    // Worked out after any drag above, so it refers to the page now shown.
    hover_ = sample_at_x(g, page_, at.x());
    hover_text_ = item_text_near(g, scene(), at.x(), 5);
    const QString tip = hover_text_.isEmpty() ? time_texts(*recording_, *hover_) : hover_text_;
    QToolTip::showText(event->globalPosition().toPoint(), tip, this);
  } else {
    hover_.reset();
    hover_text_.clear();
  }
  update();
}

void TraceView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !press_) return;
  const bool click = !dragged_;
  // Cleared for a drag as well, before the early return, so later moves are not taken for part of
  // this press.
  press_.reset();
  if (!click || recording_ == nullptr) return;
  const TraceGeometry g = geometry_now();
  if (!g.traces.united(g.events).contains(event->position().toPoint())) return;
  const double at = sample_at_x(g, page_, event->position().x());
  // The clicked sample is on the page already, so no page move is needed. timeChosen follows last,
  // when the cursor is in place for its listeners.
  cursor_ = at;
  update_description();
  update();
  emit timeChosen(at);
}

void TraceView::leaveEvent(QEvent*) {
  hover_.reset();
  hover_text_.clear();
  update();
}

// The focus frame is drawn from hasFocus(), so gaining or losing focus needs a repaint.
void TraceView::focusInEvent(QFocusEvent*) { update(); }
void TraceView::focusOutEvent(QFocusEvent*) { update(); }

// Needs a recording: the pointer is used unchecked, and update_description() returns early without
// one. Events come in marker order, with the reward count at the end.
QString TraceView::events_on_page() const {
  const auto& r = *recording_;
  const auto shown = review::markers_between(r.layout, static_cast<double>(page_.start),
                                             static_cast<double>(page_.start + page_.width));
  QStringList events;
  std::size_t rewards = 0;
  for (const review::Marker& m : shown) {
    if (m.kind == rawfile::ActionKind::reward) {
      // Counted, not told one by one: a page can hold a million of them.
      ++rewards;
      continue;
    }
    // Only the events told get their time texts (keys and the like are passed over).
    const auto at = [&] { return time_texts(r, static_cast<double>(m.time)); };
    if (m.kind == rawfile::ActionKind::feedback_start) {
      events << QStringLiteral("feedback starts at %1").arg(at());
    } else if (m.kind == rawfile::ActionKind::feedback_pause) {
      events << QStringLiteral("feedback pauses at %1").arg(at());
    } else if (m.kind == rawfile::ActionKind::end) {
      events << QStringLiteral("end at %1").arg(at());
    } else if (rawfile::is_mark_kind(+m.kind)) {
      // A mark with no text, null or empty, is told by its time alone.
      const std::string* words = review::mark_text(r, m.event);
      events << QStringLiteral("mark at %1%2")
                    .arg(at(),
                         words != nullptr && !words->empty() ? QStringLiteral(": ") + suite_text(*words) : QString());
    }
  }
  if (rewards > 0) events << QStringLiteral("%1 rewards").arg(rewards);
  return events.isEmpty() ? QStringLiteral("no events") : events.join(QStringLiteral(", "));
}

void TraceView::update_description() {
  if (recording_ == nullptr) {
    setAccessibleDescription(QString());
    return;
  }
  const auto& r = *recording_;
  QStringList sites;
  for (const auto& ch : r.channels) sites << suite_text(ch->label);
  QString text =
      QStringLiteral("%1 channels (%2), showing %3")
          .arg(r.channels.size())
          .arg(sites.join(QStringLiteral(", ")), QString::fromStdString(review::range_text(r.timeline, page_)));
  if (!spans_.empty()) {
    const double common = review::common_span(spans_);
    text += QStringLiteral("; %1 µV per band").arg(common);
    // Only channels that differ from the common span are named: with spans 100, 100 and 50 and a
    // common span of 100, just the third is added.
    for (std::size_t c = 0; c < spans_.size() && c < r.channels.size(); ++c)
      if (spans_[c] != common)
        text += QStringLiteral("; %1 at its own %2 µV").arg(suite_text(r.channels[c]->label)).arg(spans_[c]);
  }
  if (!filter_label_.isEmpty()) text += QStringLiteral("; ") + filter_label_;
  text += QStringLiteral("; on the page: ") + events_on_page();
  // value() gives an empty text rather than failing if the index is out of range.
  if (current_ >= 0) text += QStringLiteral("; channel %1 chosen").arg(sites.value(current_));
  if (cursor_) text += QStringLiteral("; cursor at %1").arg(time_texts(r, *cursor_));
  setAccessibleDescription(text);
}

}  // namespace pravex::gui
