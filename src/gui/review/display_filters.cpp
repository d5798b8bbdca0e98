/*
 * Keeps one filter setting in step between the menu, the keys on the traces, the user's store and
 * the traces as drawn. Menu entries and keys edit a copy and pass it to set_filters, which stores
 * it and calls start. That either settles the matter at once or hands the filtering to a worker
 * thread, which posts progress and result back to the GUI thread as queued calls. Each call
 * carries the generation it was started under, so late ones from an earlier setting are dropped. A
 * second thread reads the trained bands for the menu.
 */
#include "gui/review/display_filters.hpp"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>

#include "gui/common/remembered_choices.hpp"
#include "gui/common/suite_text.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui {

namespace {

// Four significant digits without trailing zeros: 0.5 reads "0.5 Hz" and 12.0 reads "12 Hz".
QString hz(double v) { return QString::number(v, 'g', 4) + QStringLiteral(" Hz"); }

}  // namespace

FilterServices default_filter_services() {
  FilterServices s;
  s.load = [] { return remembered_filters(); };
  s.store = [](const QString& text) { remember_filters(text); };
  return s;
}

DisplayFilterLayer::DisplayFilterLayer(ReviewWindow* window, FilterServices services)
    : QObject(window), window_(window), services_(std::move(services)), button_(new QToolButton) {
  setObjectName(QStringLiteral("display_filters"));
  button_->setObjectName(QStringLiteral("filters"));
  button_->setText(QStringLiteral("Fi&lters"));
  button_->setAccessibleName(QStringLiteral("Display filters"));
  button_->setToolTip(QStringLiteral("High-pass (H), low-pass (L), notch (N), as trained; 0 turns them off"));
  button_->setPopupMode(QToolButton::InstantPopup);
  button_->setMenu(new QMenu(button_));
  // The menu is filled only here, each time it opens, so its check marks, trained bands and chosen
  // channel are those of the moment.
  connect(button_->menu(), &QMenu::aboutToShow, this, [this] { rebuild_menu(); });
  window->add_to_bar(button_);
  // Tab goes along the bar as it is seen: page width, auto amplitude, filters, the traces.
  QWidget::setTabOrder(window->auto_button(), button_);
  QWidget::setTabOrder(button_, window->traces());
  window->traces()->installEventFilter(this);
  // The filter worker reads the window's recording through a reference, so it has to be over
  // before that recording goes. The destructor joins again, which does nothing for a thread
  // already joined.
  connect(window, &ReviewWindow::releasing, this, [this] {
    stop_worker();
    if (session_reader_.joinable()) session_reader_.join();
  });

  if (services_.load) {
    // A stored text that does not parse leaves filters_ as constructed.
    const std::string stored = services_.load().toStdString();
    auto parsed = review::parse_filters(stored);
    if (auto* f = std::get_if<review::DisplayFilters>(&parsed)) {
      // A channel this recording lacks leaves the filters on every channel.
      if (f->channel && *f->channel >= window->recording().channels.size()) f->channel.reset();
      // Set directly and not through set_filters, so loading does not write to the store; a
      // channel dropped above stays in the stored text until the next change.
      filters_ = *f;
    }
  }
  // With no filters this emits filtersReady before anyone outside can have connected to it, so a
  // caller has to ask ready() as well.
  start();

  // The bands the streams logged, for "as trained": read beside the traces, not before them.
  const std::filesystem::path path = window->recording().path;
  // The path is copied so that this thread never touches the window's recording. The bands go back
  // as a queued call because the menu reads trained_ on the GUI thread.
  session_reader_ = std::thread([this, path] {
    std::vector<review::TrainedBand> bands;
    // A session that cannot be read leaves the list empty; trainedBandsRead is emitted all the
    // same.
    if (const auto s = session::read_session(path))
      for (const session::StreamThresholds& low : s->low_edges)
        if (const auto band = review::trained_band(*s, low.stream)) bands.push_back(*band);
    QMetaObject::invokeMethod(
        this, [this, bands = std::move(bands)]() mutable { sessions_read(std::move(bands)); }, Qt::QueuedConnection);
  });
}

// Both threads post calls to this object, and destroying a std::thread that is still joinable ends
// the program, so neither may outlive the layer.
DisplayFilterLayer::~DisplayFilterLayer() {
  stop_worker();
  if (session_reader_.joinable()) session_reader_.join();
}

void DisplayFilterLayer::sessions_read(std::vector<review::TrainedBand> bands) {
  trained_ = std::move(bands);
  emit trainedBandsRead();
}

// Blocks until the worker has ended. The flag is looked at when a progress report comes and once
// after filtering, so the wait can last until the next report.
void DisplayFilterLayer::stop_worker() {
  if (cancel_) *cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

// The setting is stored even when unchanged, but filtering restarts only for a different one or
// after a refusal, whose message is then worked out afresh. Setting the same filters again while
// they are being computed leaves that run alone.
void DisplayFilterLayer::set_filters(const review::DisplayFilters& filters) {
  const bool same = filters == filters_;
  filters_ = filters;
  if (services_.store) services_.store(QString::fromStdString(review::filters_text(filters_)));
  if (!same || !problem_.isEmpty()) start();
}

QString DisplayFilterLayer::label() const {
  QString text = QString::fromStdString(review::filters_label(filters_));
  if (text.isEmpty()) return text;
  const auto& r = window_->recording();
  if (filters_.channel && *filters_.channel < r.channels.size())
    text = suite_text(r.channels[*filters_.channel]->label) + QStringLiteral(": ") + text;
  return text;
}

QString DisplayFilterLayer::status() const { return window_->status_line()->text(); }

void DisplayFilterLayer::say(const QString& text) {
  // The line takes no room while there is nothing to say.
  window_->status_line()->setText(text);
  window_->status_line()->setVisible(!text.isEmpty());
}

// Joining the old worker is not enough: calls it queued before it ended still arrive afterwards.
// Raising the generation makes progress and finished ignore them.
void DisplayFilterLayer::start() {
  stop_worker();
  ++generation_;
  problem_.clear();
  const review::ReviewRecording& r = window_->recording();
  if (filters_.empty()) {
    ready_ = true;
    window_->traces()->set_filtered(nullptr, QString());
    say(QString());
    emit filtersReady();
    return;
  }
  // A refused setting stays in filters_ and in the store; the traces are raw, ready_ is false and
  // filtersReady is not emitted.
  if (const auto why = review::display_filter_problem(filters_, review::samples_per_second(r.timeline))) {
    ready_ = false;
    problem_ = QString::fromStdString(*why);
    window_->traces()->set_filtered(nullptr, QStringLiteral("unfiltered"));
    say(QStringLiteral("Filters not applied: %1").arg(problem_));
    return;
  }
  // Raw traces, saying so, until every channel of the new setting is done.
  ready_ = false;
  window_->traces()->set_filtered(nullptr, QStringLiteral("unfiltered (filtering to %1)").arg(label()));
  say(QStringLiteral("Filtering to %1 ...").arg(label()));
  // Each run has a flag of its own, shared with its worker, so a new run cannot clear the cancel
  // of an old one.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const unsigned generation = generation_;
  // The setting, flag, generation and thread count are captured by value, so the worker reads none
  // of the members the GUI thread may change meanwhile.
  worker_ = std::thread([this, &r, filters = filters_, cancel = cancel_, generation, threads = services_.threads] {
    auto done = review::filter_traces(r, filters, threads, [&](std::size_t n, std::size_t total) {
      if (*cancel) return false;
      QMetaObject::invokeMethod(
          this, [this, generation, n, total] { progress(generation, n, total); }, Qt::QueuedConnection);
      return true;
    });
    // A failed or cancelled run posts no result. The traces move into a shared pointer, so the
    // queued call carries a pointer and not the samples.
    if (!done || *cancel) return;
    auto shared = std::make_shared<review::FilteredTraces>(std::move(*done));
    QMetaObject::invokeMethod(
        this, [this, generation, shared] { finished(generation, shared); }, Qt::QueuedConnection);
  });
}

// A report arriving after the result would write progress on a line already cleared, hence the
// test of ready_.
void DisplayFilterLayer::progress(unsigned generation, std::size_t done, std::size_t total) {
  if (generation != generation_ || ready_) return;
  say(QStringLiteral("Filtering to %1: %2 of %3 channels").arg(label()).arg(done).arg(total));
}

// The worker posts this call as its last act, so the join is short. ready_ is set before the
// signal so that listeners find ready() true.
void DisplayFilterLayer::finished(unsigned generation, std::shared_ptr<review::FilteredTraces> done) {
  if (generation != generation_) return;
  if (worker_.joinable()) worker_.join();
  ready_ = true;
  window_->traces()->set_filtered(std::move(done), label());
  say(QString());
  emit filtersReady();
}

void DisplayFilterLayer::rebuild_menu() {
  QMenu* menu = button_->menu();
  menu->clear();
  const auto choice = [&](QMenu* into, const QString& text, bool checked, auto apply) {
    QAction* a = into->addAction(text);
    a->setCheckable(true);
    a->setChecked(checked);
    // The edit is applied to filters_ as it stands when the entry is chosen, so each entry changes
    // its own part and keeps the rest.
    connect(a, &QAction::triggered, this, [this, apply] {
      review::DisplayFilters f = filters_;
      apply(f);
      set_filters(f);
    });
    return a;
  };
  QMenu* high = menu->addMenu(QStringLiteral("&High-pass\tH"));
  // A trained band takes the place of both cutoffs, so the high-pass and low-pass entries drop it
  // first. After a band of 12 to 15 Hz chosen here, a low-pass of 30 leaves the low-pass alone,
  // with no high-pass.
  choice(high, QStringLiteral("&Off"), !filters_.trained && !filters_.cutoffs.highpass, [](auto& f) {
    f.trained.reset();
    f.cutoffs.highpass.reset();
  });
  for (const double v : review::kHighpassPresets)
    choice(high, hz(v), !filters_.trained && filters_.cutoffs.highpass == v, [v](auto& f) {
      f.trained.reset();
      f.cutoffs.highpass = v;
    });
  QMenu* low = menu->addMenu(QStringLiteral("&Low-pass\tL"));
  choice(low, QStringLiteral("&Off"), !filters_.trained && !filters_.cutoffs.lowpass, [](auto& f) {
    f.trained.reset();
    f.cutoffs.lowpass.reset();
  });
  for (const double v : review::kLowpassPresets)
    choice(low, hz(v), !filters_.trained && filters_.cutoffs.lowpass == v, [v](auto& f) {
      f.trained.reset();
      f.cutoffs.lowpass = v;
    });
  QMenu* notch = menu->addMenu(QStringLiteral("&Notch\tN"));
  choice(notch, QStringLiteral("&Off"), !filters_.cutoffs.notch, [](auto& f) { f.cutoffs.notch.reset(); });
  for (const double v : review::kNotchPresets)
    choice(notch, hz(v), filters_.cutoffs.notch == v, [v](auto& f) {
      // last_notch outlives switching the notch off, which gives Shift+N a frequency to start
      // from.
      f.cutoffs.notch = v;
      f.last_notch = v;
    });
  QMenu* trained = menu->addMenu(QStringLiteral("As &trained"));
  choice(trained, QStringLiteral("&Off"), !filters_.trained, [](auto& f) { f.trained.reset(); });
  for (const review::TrainedBand& b : trained_)
    choice(trained, QStringLiteral("Stream %1: %2 to %3").arg(b.stream).arg(hz(b.low), hz(b.high)),
           filters_.trained == b, [b](auto& f) {
             // Notch and channel stay as they are; only the two cutoffs make way for the band.
             f.trained = b;
             f.cutoffs.highpass.reset();
             f.cutoffs.lowpass.reset();
           });
  if (trained_.empty()) trained->addAction(QStringLiteral("(no stream logs a band)"))->setEnabled(false);
  menu->addSeparator();
  choice(menu, QStringLiteral("&All channels"), !filters_.channel, [](auto& f) { f.channel.reset(); });
  const int current = window_->traces()->current_channel();
  const auto& r = window_->recording();
  const QString chosen = current >= 0 && current < static_cast<int>(r.channels.size())
                             ? suite_text(r.channels[static_cast<std::size_t>(current)]->label)
                             : QStringLiteral("none chosen: Up/Down on the traces");
  QAction* one = choice(menu, QStringLiteral("&Chosen channel only (%1)").arg(chosen), filters_.channel.has_value(),
                        [current](auto& f) { f.channel = static_cast<std::size_t>(current); });
  one->setEnabled(current >= 0 || filters_.channel.has_value());
  menu->addSeparator();
  QAction* off = menu->addAction(QStringLiteral("All filters o&ff\t0"));
  connect(off, &QAction::triggered, this, [this] {
    // The channel choice goes too; only the last notch frequency is carried over.
    review::DisplayFilters f;
    f.last_notch = filters_.last_notch;
    set_filters(f);
  });
}

bool DisplayFilterLayer::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the event go on to the traces.
  if (watched != window_->traces() || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Digits on the keypad carry a modifier of their own; without this mask the keypad's 0 would be
  // passed over.
  const auto mods = key->modifiers() & ~Qt::KeypadModifier;
  const bool shift = mods == Qt::ShiftModifier;
  if (mods != Qt::NoModifier && !shift) return false;
  review::DisplayFilters f = filters_;
  switch (key->key()) {
    case Qt::Key_N:
      if (shift) {
        // Between the mains frequencies, on either way.
        const double now = f.cutoffs.notch.value_or(f.last_notch);
        // From the first preset this goes to the second, from anything else to the first. With the
        // notch off it starts from last_notch, so it switches on the frequency not used last.
        f.cutoffs.notch = now == review::kNotchPresets[0] ? review::kNotchPresets[1] : review::kNotchPresets[0];
        f.last_notch = *f.cutoffs.notch;
      } else {
        review::toggle_notch(f);
      }
      break;
    case Qt::Key_H:
      review::step_highpass(f, shift ? -1 : 1);
      break;
    case Qt::Key_L:
      // The signs are the reverse of those for H: L steps by -1 and Shift+L by +1.
      review::step_lowpass(f, shift ? 1 : -1);
      break;
    case Qt::Key_0:
    // Shift+0 arrives as a closing parenthesis on many keyboard layouts.
    case Qt::Key_ParenRight:
      // Nothing to switch off: the key is used up without storing or filtering again.
      if (f.empty()) return true;
      f = review::DisplayFilters{};
      f.last_notch = filters_.last_notch;
      break;
    default:
      return false;
  }
  set_filters(f);
  // The key stops here, so the traces do not act on it as well.
  return true;
}

DisplayFilterLayer* attach_display_filters(ReviewWindow* window, FilterServices services) {
  return new DisplayFilterLayer(window, std::move(services));
}

}  // namespace pravex::gui
