/*
 * Draws artifact spans over the traces and the overview strip of a review window, and lets keys
 * and Ctrl-drags mark, accept, annotate and remove them. attach_artifact_layer() reads the stored
 * spans, builds the layer and hands it suggestions once the recording's events are read. Changes
 * to stored spans go through apply(), which stores them and then refreshes the overlays, the
 * listing and the statement. Slow searches run in other threads, and timers collect their results
 * on the window's thread, so the layer's own lists are changed only there. The choice box decides
 * which spans excluded() returns.
 */
#include "gui/review/artifact_layer.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "artifacts/artifact_export.hpp"
#include "artifacts/artifact_lines.hpp"
#include "artifacts/detection.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "events/event_clock.hpp"
#include "gui/common/artifact_brush.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/review/trace_painter.hpp"

namespace pravex::gui {

using artifacts::ArtifactSpan;

namespace {

constexpr int kOverviewMargin = 2;  // the overview strip's own margin

// Spans are kept in ticks of the event clock while the traces and the timeline count samples, so
// anything drawn passes through here.
double sample_of_tick(const review::ReviewRecording& r, std::int64_t tick) {
  return events::EventClock{review::samples_per_second(r.timeline)}.sample_of_tick(static_cast<double>(tick));
}

}  // namespace

// Over the traces; lets every mouse event through to them.
class ArtifactTraceOverlay : public QWidget {
 public:
  ArtifactTraceOverlay(ArtifactLayer* layer, QWidget* parent) : QWidget(parent), layer_(layer) {
    setObjectName(QStringLiteral("artifact_overlay"));
    // Clicks fall through to the traces, where the layer's event filter picks them up. Without a
    // system background the traces stay visible under the spans.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const TraceView* view = layer_->window_->traces();
    const review::ReviewRecording& r = layer_->window_->recording();
    // Geometry and page are read afresh at each paint, so the spans follow scrolling and zooming
    // without being told.
    const TraceGeometry g = view->geometry_now();
    const review::Page page = view->page();
    QPainter p(this);
    p.setClipRect(g.traces);
    auto band = [&](const std::optional<std::size_t>& channel) {
      // A span without a channel, or with one beyond those shown, covers the whole height.
      // Otherwise channel 2 with bands 80 high starts 160 below the top.
      if (!channel || *channel >= static_cast<std::size_t>(std::max(0, g.channels))) return QRectF(g.traces);
      return QRectF(g.traces.left(), g.traces.top() + static_cast<double>(*channel) * g.band_height, g.traces.width(),
                    g.band_height);
    };
    auto draw = [&](const ArtifactSpan& s) {
      const double a = x_of_sample(g, page, sample_of_tick(r, s.from));
      const double b = x_of_sample(g, page, sample_of_tick(r, s.to));
      if (b < g.traces.left() || a > g.traces.right()) return;
      QRectF rect = band(s.channel);
      rect.setLeft(a);
      // At least one pixel wide, so a very short span does not vanish on a long page.
      rect.setRight(std::max(a + 1, b));
      p.fillRect(rect, artifact_brush(s));
    };
    // Suggestions are painted second and so lie over the stored spans.
    for (const ArtifactSpan& s : layer_->stored_) draw(s);
    for (const ArtifactSpan& s : layer_->suggestions_) draw(s);
    if (layer_->drag_from_ && layer_->drag_to_) {
      QRectF rect = band(layer_->drag_channel_);
      // The drag may run either way, so the smaller x is the left edge.
      rect.setLeft(std::min(*layer_->drag_from_, *layer_->drag_to_));
      rect.setRight(std::max(*layer_->drag_from_, *layer_->drag_to_));
      p.fillRect(rect, QBrush(QColor(200, 30, 30, 90)));
    }
    // A mark that is open but not yet closed shows as a dashed line at its first end.
    if (layer_->marking_.open) {
      const double x = x_of_sample(g, page, sample_of_tick(r, *layer_->marking_.open));
      p.setPen(QPen(QColor(200, 30, 30), 2, Qt::DashLine));
      p.drawLine(QPointF(x, g.traces.top()), QPointF(x, g.traces.bottom()));
    }
    // The counter comes last, on a nearly opaque box, so that it stays readable over any span.
    p.setClipping(false);
    const QString text = layer_->counter();
    const QRect box = p.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    const QRect at(g.traces.right() - box.width() - 2, g.traces.top() + 2, box.width(), box.height());
    p.fillRect(at, QColor(255, 255, 255, 210));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(at, Qt::AlignCenter, text);
  }

 private:
  ArtifactLayer* layer_;
};

class ArtifactOverviewOverlay : public QWidget {
 public:
  ArtifactOverviewOverlay(ArtifactLayer* layer, QWidget* parent) : QWidget(parent), layer_(layer) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const review::ReviewRecording& r = layer_->window_->recording();
    // At least 1, so an empty recording does not divide by zero.
    const double length = std::max(1.0, static_cast<double>(r.timeline.length));
    const double w = std::max(1, width() - 2 * kOverviewMargin);
    // Over the strip's band, not over its time scale.
    const int band = layer_->window_->overview()->band_height();
    QPainter p(this);
    auto draw = [&](const ArtifactSpan& s) {
      // Position is the share of the whole recording: in a strip 204 wide w is 200, so sample 250
      // of 1000 falls at 2 + 50 = 52.
      const double a = kOverviewMargin + sample_of_tick(r, s.from) / length * w;
      const double b = kOverviewMargin + sample_of_tick(r, s.to) / length * w;
      // Two pixels at least, or a short artifact in a long recording could not be seen.
      p.fillRect(QRectF(a, 1, std::max(2.0, b - a), band - 2), artifact_brush(s));
    };
    for (const ArtifactSpan& s : layer_->stored_) draw(s);
    for (const ArtifactSpan& s : layer_->suggestions_) draw(s);
  }

 private:
  ArtifactLayer* layer_;
};

ArtifactServices default_artifact_services(const std::filesystem::path& recording) {
  ArtifactServices s;
  // Without a place for the review file, read and store stay empty: the layer then starts with no
  // stored spans and apply() keeps its changes in memory.
  if (auto place = artifacts::review_file_of(recording, {})) {
    // The paths are copied into the functions, which live on after `place` has gone.
    s.read = [file = place->file] { return artifacts::read_review(file); };
    s.store = [place = *place](const artifacts::ReviewChange& change) {
      return artifacts::change_review(place.file, change, place.lock_folder);
    };
  }
  s.ask_note = [](QWidget* parent, const QString& note) -> std::optional<QString> {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Artifact note"), QStringLiteral("&Note:"),
                                               QLineEdit::Normal, note, &ok);
    // A cancelled dialog and a cleared note both give empty text; only `ok` tells them apart. No
    // value means cancelled, an empty one clears the note.
    if (!ok) return std::nullopt;
    return text;
  };
  s.show_error = [](QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Artifacts"), text);
  };
  return s;
}

// The layer is a child of the window and each overlay a child of the view it covers, so Qt deletes
// them with their parents.
ArtifactLayer::ArtifactLayer(ReviewWindow* window, std::vector<ArtifactSpan> stored,
                             std::vector<ArtifactSpan> suggestions, ArtifactServices services)
    : QObject(window),
      window_(window),
      stored_(std::move(stored)),
      suggestions_(std::move(suggestions)),
      services_(std::move(services)),
      trace_overlay_(new ArtifactTraceOverlay(this, window->traces())),
      overview_overlay_(new ArtifactOverviewOverlay(this, window->overview())),
      choice_box_(new QComboBox),
      statement_(new QLabel) {
  setObjectName(QStringLiteral("artifacts"));
  // The filters bring the views' events to eventFilter() before the views see them.
  window->traces()->installEventFilter(this);
  window->overview()->installEventFilter(this);
  connect(window->traces(), &TraceView::pageChanged, this, [this] { repaint_all(); });
  trace_overlay_->setGeometry(window->traces()->rect());
  overview_overlay_->setGeometry(window->overview()->rect());
  trace_overlay_->show();
  overview_overlay_->show();
  connect(window, &ReviewWindow::listed, this, [this] { relist(); });
  // The choice of the command line's --artifacts, its words the same.
  choice_box_->setObjectName(QStringLiteral("artifact_choice"));
  choice_box_->setAccessibleName(QStringLiteral("Artifacts left out of the figures"));
  choice_box_->setToolTip(QStringLiteral(
      "Which artifact spans the band strip and the spectrum leave out: none, stored (the clinician's and "
      "accepted spans), detected (found now) or both"));
  for (const auto c : {artifacts::ArtifactChoice::none, artifacts::ArtifactChoice::stored,
                       artifacts::ArtifactChoice::detected, artifacts::ArtifactChoice::both})
    choice_box_->addItem(QStringLiteral("Artifacts: %1").arg(QString::fromUtf8(artifacts::choice_name(c))),
                         static_cast<int>(c));
  // Set before the signal is connected, so building the layer does not call set_choice(). The
  // enumerator's value serves as the index here and in set_choice(), so the items must be added in
  // the order of those values.
  choice_box_->setCurrentIndex(static_cast<int>(choice_));
  connect(choice_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
    set_choice(static_cast<artifacts::ArtifactChoice>(choice_box_->itemData(index).toInt()));
  });
  statement_->setObjectName(QStringLiteral("artifact_statement"));
  // A row under the traces, beside the strips whose figures it speaks of (the bar above
  // has no room to spare on a small screen); the statement gives way to a narrow window.
  statement_->setAccessibleName(QStringLiteral("Artifacts left out"));
  statement_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("artifact_row"));
  auto* row_layout = new QHBoxLayout(row);
  row_layout->setContentsMargins(4, 0, 4, 0);
  row_layout->addWidget(choice_box_);
  row_layout->addWidget(statement_, 1);
  window->add_strip(row);
  // Detection reads the window's recording: it ends before the recording goes.
  connect(window, &ReviewWindow::releasing, this, [this] {
    if (detection_.valid()) detection_.wait();
  });
  say_excluded();
  // The listing may call this after the layer has gone; the QPointer is null by then and the
  // answer is an empty text without an error.
  window->listing()->set_rows_beside([layer = QPointer<ArtifactLayer>(this)](exports::ListingFormat format) {
    return layer ? layer->rows(format) : common::Checked<std::string>{std::string(), {}};
  });
  relist();
}

void ArtifactLayer::set_choice(artifacts::ArtifactChoice choice) {
  if (choice == choice_) return;
  choice_ = choice;
  if (choice_box_->currentIndex() != static_cast<int>(choice)) {
    // Without the blocker the box would signal the change and call back into this function.
    const QSignalBlocker quiet(choice_box_);
    choice_box_->setCurrentIndex(static_cast<int>(choice));
  }
  // Detection is started once: not again when its result is here, nor while it is still running.
  // Going back to a choice that needs it reuses the result.
  if (artifacts::needs_detection(choice) && !detected_ && !detection_.valid()) detect_in_background();
  say_excluded();
  emit changed();
}

std::vector<ArtifactSpan> ArtifactLayer::excluded() const {
  // Until detection has finished its spans count as none; changed() is emitted again when they
  // arrive.
  return artifacts::excluded_by(choice_, stored_, detected_ ? *detected_ : std::vector<ArtifactSpan>{});
}

void ArtifactLayer::say_excluded() {
  const review::ReviewRecording& r = window_->recording();
  const double seconds = review::seconds_of(r.timeline, static_cast<double>(r.timeline.length));
  QString text = QStringLiteral("Artifacts (%1): %2")
                     .arg(QString::fromUtf8(artifacts::choice_name(choice_)),
                          QString::fromStdString(artifacts::excluded_text(excluded(), std::nullopt, seconds)));
  // The limits detection uses are said where its spans are left out, as the command line
  // prints them beside its figures.
  if (artifacts::needs_detection(choice_))
    text += QStringLiteral("; found with %1")
                .arg(QString::fromStdString(artifacts::limits_text(artifacts::DetectionLimits{})));
  // The future is valid from the start of the task until get() takes its result, which is just the
  // time the search runs.
  if (detection_.valid()) text += QStringLiteral(" (detecting\u2026)");
  statement_->setText(text);
}

void ArtifactLayer::detect_in_background() {
  // The thread reads the window's own recording through this pointer, which is why the constructor
  // waits for it when the window is releasing.
  const review::ReviewRecording* r = &window_->recording();
  detection_ = std::async(std::launch::async, [r] {
    signal::SignalRecording values;
    values.file = r->path.string();
    for (std::size_t k = 0; k < r->channels.size(); ++k) {
      signal::SignalChannel c;
      c.index = k;
      c.site = r->channels[k]->label;
      c.rate = review::samples_per_second(r->timeline);
      // Each channel's values are copied into the form the detector takes; `index` keeps the
      // channel's place in the recording.
      review::channel_values(*r->channels[k], c.values);
      values.channels.push_back(std::move(c));
    }
    return artifacts::detect(values, {}).spans;
  });
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, [this, poll] {
    // A wait of zero only asks whether the result is ready, so the window never stops for it.
    if (detection_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    poll->deleteLater();
    // get() comes before say_excluded(): it makes the future invalid, so the statement drops its
    // "detecting" and counts the new spans.
    detected_ = detection_.get();
    say_excluded();
    emit changed();
  });
  poll->start(30);
}

void ArtifactLayer::relist() {
  const review::ReviewRecording& r = window_->recording();
  // Before the listing exists there is nothing to add lines to; the window's listed signal calls
  // this again.
  if (!r.listed) return;
  // A working copy, as the joined list is moved into the call while both members must stay as they
  // are.
  std::vector<ArtifactSpan> spans = stored_;
  spans.insert(spans.end(), suggestions_.begin(), suggestions_.end());
  std::vector<std::string> sites;
  for (const auto& c : r.channels) sites.push_back(c->label);
  window_->relist(artifacts::with_artifact_lines(window_->listing()->listing(), std::move(spans), sites));
}

common::Checked<std::string> ArtifactLayer::rows(exports::ListingFormat format) const {
  const review::ReviewRecording& r = window_->recording();
  artifacts::RecordingArtifacts a;
  a.stored = stored_;
  a.suggestions = suggestions_;
  // The rows use the confirmed stored spans whatever the choice box says, and the listing is
  // labelled with the stored choice to match.
  std::copy_if(stored_.begin(), stored_.end(), std::back_inserter(a.excluded), artifacts::is_confirmed);
  a.seconds = review::seconds_of(r.timeline, static_cast<double>(r.timeline.length));
  // With no spans at all the answer is an empty text, not a heading without rows.
  if (a.stored.empty() && a.suggestions.empty()) return {std::string(), {}};
  std::vector<std::string> sites;
  for (const auto& c : r.channels) sites.push_back(c->label);
  const auto as =
      format == exports::ListingFormat::json ? artifacts::ListingFormat::json : artifacts::ListingFormat::csv;
  return {artifacts::artifact_listing(a, r.path.filename().string(), sites, as,
                                      artifacts::choice_name(artifacts::ArtifactChoice::stored)),
          {}};
}

QString ArtifactLayer::counter() const {
  const review::ReviewRecording& r = window_->recording();
  const double seconds = review::seconds_of(r.timeline, static_cast<double>(r.timeline.length));
  // Counts the stored spans only; suggestions do not enter it until they are accepted.
  return QString::fromStdString(artifacts::counter_text(stored_, seconds));
}

void ArtifactLayer::repaint_all() {
  trace_overlay_->update();
  overview_overlay_->update();
}

std::int64_t ArtifactLayer::tick_at_x(double x) const {
  const TraceView* view = window_->traces();
  const double sample = sample_at_x(view->geometry_now(), view->page(), x);
  const double rate = review::samples_per_second(window_->recording().timeline);
  // A position left of the recording's start counts as sample 0, and the result is rounded to the
  // nearest whole tick.
  return static_cast<std::int64_t>(std::llround(events::EventClock{rate}.tick_of_sample(std::max(0.0, sample))));
}

std::optional<std::int64_t> ArtifactLayer::cursor_tick() const {
  const auto cursor = window_->traces()->cursor();
  if (!cursor) return std::nullopt;
  const double rate = review::samples_per_second(window_->recording().timeline);
  return static_cast<std::int64_t>(std::llround(events::EventClock{rate}.tick_of_sample(*cursor)));
}

std::optional<std::size_t> ArtifactLayer::chosen_channel() const {
  const int c = window_->traces()->current_channel();
  // A negative number means that no channel is chosen, which the callers treat as all channels.
  if (c < 0) return std::nullopt;
  return static_cast<std::size_t>(c);
}

void ArtifactLayer::apply(artifacts::ReviewChange change) {
  if (services_.store) {
    // The store answers with the full list as it stands after the change, which replaces stored_.
    // When it fails, the error is shown and nothing in the layer changes.
    auto now = services_.store(change);
    if (!now) {
      if (services_.show_error) services_.show_error(window_, QString::fromStdString(now.outcome.message()));
      return;
    }
    stored_ = std::move(now->spans);
  } else {
    // Without a store the change is made in memory: removals first, then additions. An added span
    // replaces one with the same ends, channel and cause, so a new note or an acceptance does not
    // leave a second copy.
    for (const ArtifactSpan& r : change.remove) std::erase(stored_, r);
    for (const ArtifactSpan& a : change.add) {
      std::erase_if(stored_, [&](const ArtifactSpan& s) {
        return s.from == a.from && s.to == a.to && s.channel == a.channel && s.cause == a.cause;
      });
      stored_.push_back(a);
    }
  }
  // A suggestion judged (stored as accepted or rejected) is no suggestion any more.
  for (const ArtifactSpan& a : change.add)
    std::erase_if(suggestions_, [&](const ArtifactSpan& s) {
      return s.from == a.from && s.to == a.to && s.channel == a.channel && s.cause == a.cause;
    });
  repaint_all();
  relist();
  say_excluded();
  emit changed();
}

// Returning true keeps an event from the view, false lets it go on. Whatever this filter does not
// use must return false, or the views would lose their own keys and mouse actions.
bool ArtifactLayer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    // No layout manages the overlays, so they are resized by hand with the views under them.
    if (watched == window_->traces()) trace_overlay_->setGeometry(window_->traces()->rect());
    if (watched == window_->overview()) overview_overlay_->setGeometry(window_->overview()->rect());
    return false;
  }
  if (watched != window_->traces()) return false;
  if (event->type() == QEvent::Paint) {
    trace_overlay_->update();  // the traces moved under the spans
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped, so Delete on the number pad works like the other one.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    const auto tick = cursor_tick();
    switch (key->key()) {
      case Qt::Key_M: {
        if (!tick || (mods & ~Qt::ShiftModifier)) return false;
        // M marks all channels and Shift+M the current one; with other modifiers the key is left
        // to the traces.
        const auto channel = (mods & Qt::ShiftModifier) ? chosen_channel() : std::nullopt;
        // As long as press_mark() returns no span the mark is only open, and a repaint shows its
        // dashed line. A returned span is complete and goes to apply().
        if (auto span = artifacts::press_mark(marking_, *tick, channel)) {
          artifacts::ReviewChange change;
          change.add.push_back(*span);
          apply(std::move(change));
        } else {
          repaint_all();
        }
        return true;
      }
      case Qt::Key_Escape:
        // Escape is taken only while a mark is open, so otherwise it keeps its usual meaning.
        if (!marking_.open) return false;
        marking_.open.reset();
        repaint_all();
        return true;
      case Qt::Key_Delete:
      case Qt::Key_E:
      case Qt::Key_Y:
      case Qt::Key_N: {
        if (!tick || mods != Qt::NoModifier) return false;
        const bool suggestion_key = key->key() == Qt::Key_Y || key->key() == Qt::Key_N;
        // A suggestion of a logged mark first, then one stored, then any stored span.
        if (suggestion_key) {
          if (const auto i = artifacts::span_at(suggestions_, *tick, chosen_channel())) {
            // A copy, because apply() erases the accepted suggestion from the list this came from.
            const ArtifactSpan s = suggestions_[*i];
            artifacts::ReviewChange change;
            if (key->key() == Qt::Key_Y) {
              change.add.push_back(artifacts::accepted(s));
            } else {
              suggestions_.erase(suggestions_.begin() + static_cast<std::ptrdiff_t>(*i));
              repaint_all();
              emit changed();
              return true;
            }
            apply(std::move(change));
            return true;
          }
        }
        // N with nothing to reject under the cursor is left to the other keys of the traces
        // (the display filters' notch).
        const bool pass_on = key->key() == Qt::Key_N;
        const auto i = artifacts::span_at(stored_, *tick, chosen_channel());
        if (!i) return !pass_on;
        const ArtifactSpan s = stored_[*i];
        // Y and N judge automatic spans only; a span from another source is removed with Delete.
        if (suggestion_key && s.source != artifacts::Source::automatic) return !pass_on;
        artifacts::ReviewChange change;
        if (key->key() == Qt::Key_Y) {
          change.add.push_back(artifacts::accepted(s));
        } else if (key->key() == Qt::Key_E) {
          // With nothing to ask for the note, E is taken without effect; a cancelled question
          // likewise leaves the span unchanged.
          if (!services_.ask_note) return true;
          const auto note = services_.ask_note(window_, QString::fromStdString(s.note));
          if (!note) return true;
          // Only the note differs, so the ends, channel and cause still match the span it is to
          // replace.
          ArtifactSpan edited = s;
          edited.note = note->toStdString();
          change.add.push_back(edited);
        } else {
          // Delete, and N on a stored automatic span, end here as a removal.
          change.remove.push_back(s);
        }
        apply(std::move(change));
        return true;
      }
      default:
        return false;
    }
  }
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return false;
  // Ctrl with the left button starts a marking drag; a plain press goes on to the traces.
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
      (mouse->modifiers() & Qt::ControlModifier)) {
    drag_from_ = mouse->position().x();
    drag_to_ = drag_from_;
    drag_channel_.reset();
    if (mouse->modifiers() & Qt::ShiftModifier) {
      // Shift limits the drag to the channel under the pointer. Outside the bands the number is
      // negative and the drag stays on all channels.
      const int band = band_at(window_->traces()->geometry_now(), mouse->position().y());
      if (band >= 0) drag_channel_ = static_cast<std::size_t>(band);
    }
    // The press is not passed on, so focus is given here; the keys that follow then reach the
    // traces and this filter.
    window_->traces()->setFocus(Qt::MouseFocusReason);
    return true;
  }
  // Moves and releases without a drag begun here belong to the traces.
  if (!drag_from_) return false;
  if (event->type() == QEvent::MouseMove) {
    drag_to_ = mouse->position().x();
    repaint_all();
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
    // Both ends are turned into ticks before the drag is forgotten. They are passed in the order
    // of the drag, so a may be larger than b.
    const std::int64_t a = tick_at_x(*drag_from_);
    const std::int64_t b = tick_at_x(mouse->position().x());
    const auto channel = drag_channel_;
    // Cleared before apply() repaints, or the drag's red band would be painted over the new span.
    drag_from_.reset();
    drag_to_.reset();
    artifacts::ReviewChange change;
    change.add.push_back(artifacts::marked_span(a, b, channel));
    apply(std::move(change));
    return true;
  }
  return false;
}

void ArtifactLayer::take_suggestions(std::vector<ArtifactSpan> suggestions) {
  std::erase_if(suggestions, [&](const ArtifactSpan& s) {
    return std::any_of(stored_.begin(), stored_.end(), [&](const ArtifactSpan& o) {
      // Drops a suggestion that overlaps a stored span of cause logged, so the same mark is not
      // offered twice. Ends that only touch do not overlap: against a stored 100 to 200, a
      // suggestion of 200 to 300 stays and one of 150 to 250 goes.
      return o.cause == artifacts::Cause::logged && o.from < s.to && s.from < o.to;
    });
  });
  suggestions_ = std::move(suggestions);
  // The wait ends even when no suggestion is left.
  awaiting_ = false;
  repaint_all();
  relist();
}

void ArtifactLayer::find_suggestions(std::function<std::vector<ArtifactSpan>()> find) {
  // `find` runs in another thread, so it must not touch widgets or the layer's lists; its result
  // is taken over by the timer below.
  pending_ = std::async(std::launch::async, std::move(find));
  connect(&poll_, &QTimer::timeout, this, [this] {
    // The test of valid() comes first, as wait_for() may not be called on a future whose result
    // has been taken.
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    poll_.stop();
    take_suggestions(pending_.get());
  });
  poll_.start(50);
}

ArtifactLayer* attach_artifact_layer(ReviewWindow* window, ArtifactServices services) {
  const review::ReviewRecording& r = window->recording();
  std::vector<ArtifactSpan> stored;
  // Without a read function the layer starts with no stored spans.
  if (services.read) {
    auto now = services.read();
    if (now) {
      stored = std::move(now->spans);
    } else {
      if (services.show_error) services.show_error(window, QString::fromStdString(now.outcome.message()));
      services.store = nullptr;  // a damaged file is left as it is
    }
  }
  // The services are moved into the layer, so store had to be cleared before this line for apply()
  // to notice.
  auto* layer = new ArtifactLayer(window, std::move(stored), {}, std::move(services));
  const double seconds = review::seconds_of(r.timeline, static_cast<double>(r.timeline.length));
  const auto suggest = [layer, window, seconds] {
    layer->take_suggestions(artifacts::mark_suggestions(review::text_marks(window->recording()), seconds));
  };
  // If the events are already read, their signal may have passed, so the suggestions are made at
  // once. Otherwise the layer notes that it is waiting and the signal brings them.
  if (r.events_read) {
    suggest();
  } else {
    layer->await_suggestions();
    // With the layer as context the connection ends when the layer is deleted, so the captured
    // pointer is not used after that.
    QObject::connect(window, &ReviewWindow::eventsRead, layer, suggest);
  }
  return layer;
}

ArtifactLayer* attach_artifact_layer(ReviewWindow* window) {
  return attach_artifact_layer(window, default_artifact_services(window->recording().path));
}

}  // namespace pravex::gui
