/*
 * Keeps the traces and the action listing of one recording on the same moment. A choice in one
 * pane arrives here as a signal, and following_ is set while the other pane is moved after it, so
 * that the answering signal is dropped instead of bouncing back. The panes are given recording_ by
 * address; the listing lines live in the listing pane, and recording_.line_times holds their times
 * under the same line numbers. What is not read yet is finished by completion_, and a timer on the
 * window's own thread collects the results and hands them to recording_ and the panes.
 */
#include "gui/review/review_window.hpp"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "actions/viewer_listing.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/report/report_commands.hpp"
#include "gui/review/cut_notice.hpp"
#include "gui/review/review_keys.hpp"
#include "review/line_lookup.hpp"

namespace pravex::gui {

namespace {

constexpr double kFirstPageSeconds = 10;

// 12.5 gives "12.5 s", 60 gives "1 min" and 90 gives "1.5 min".
QString width_text(double seconds) {
  return seconds < 60 ? QStringLiteral("%1 s").arg(seconds) : QStringLiteral("%1 min").arg(seconds / 60);
}

}  // namespace

// With both a name and a code the title is "file - name (code)", with one of them "file - " and
// that one, with neither the bare file name. Blank text counts as missing because it is trimmed
// first.
QString review_title(const review::ReviewRecording& r) {
  QString title = to_qstring(r.path.filename());
  const QString name = suite_text(r.client_name).trimmed();
  const QString code = suite_text(r.client_code).trimmed();
  if (!name.isEmpty() && !code.isEmpty()) return title + QStringLiteral(" - %1 (%2)").arg(name, code);
  if (!name.isEmpty() || !code.isEmpty()) return title + QStringLiteral(" - ") + (name.isEmpty() ? code : name);
  return title;
}

// recording_ is declared first and so is filled first: the listing pane's initialiser reads its
// path and moves its listing out. From then on the lines are to be read from listing_->listing(),
// not from recording_.listing.
ReviewWindow::ReviewWindow(QWidget* parent, review::ReviewRecording recording, std::optional<review::Page> page)
    : QWidget(parent, Qt::Window),
      recording_(std::move(recording)),
      traces_(new TraceView),
      overview_(new OverviewStrip),
      // The pane writes its listing as the viewer does ("Save...", "Export CSV/JSON...").
      listing_(new ViewerWindow(nullptr, std::move(recording_.listing), QString(),
                                ViewerSource{recording_.path, recording_.rewards, {}})),
      width_(new QComboBox),
      auto_(new QPushButton(QStringLiteral("&Auto amplitude"))),
      report_(new QPushButton(QStringLiteral("&Report\u2026"))),
      where_(new QLabel),
      progress_(new QLabel),
      status_(new QLabel) {
  setObjectName(QStringLiteral("review"));
  setWindowTitle(review_title(recording_));
  // Closing only hides the window; the object and its recording stay until the owner deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);

  // The viewer lives on as a pane: its own "Done" and Escape belong to this window now.
  listing_->setParent(this, Qt::Widget);
  listing_->done_button()->hide();
  // The line the traces chose shows as chosen while the keys stay on the traces.
  listing_->text()->set_caret_row_banded(true);

  width_->setObjectName(QStringLiteral("page_width"));
  width_->setAccessibleName(QStringLiteral("Page width"));
  for (double s : review::kPageSeconds) width_->addItem(width_text(s), s);
  // The -1 is no width: the handler of the box turns it into "no seconds given", which asks for
  // the whole recording. page_changed relies on this item being the last.
  width_->addItem(QStringLiteral("Whole recording"), -1.0);
  auto* width_label = new QLabel(QStringLiteral("Page &width:"));
  width_label->setBuddy(width_);
  auto_->setObjectName(QStringLiteral("auto_amplitude"));
  auto_->setToolTip(QStringLiteral("Fit every channel's amplitude to the page (A)"));
  where_->setObjectName(QStringLiteral("where"));
  progress_->setObjectName(QStringLiteral("reading"));
  progress_->hide();

  status_->setObjectName(QStringLiteral("status_line"));
  status_->setAccessibleName(QStringLiteral("Status"));
  status_->hide();  // shown while a layer has something to say

  auto* bar = new QHBoxLayout;
  bar_ = bar;
  bar->setContentsMargins(4, 4, 4, 0);
  bar->addWidget(width_label);
  bar->addWidget(width_);
  bar->addWidget(auto_);
  report_->setObjectName(QStringLiteral("report"));
  report_->setToolTip(QStringLiteral("A session report of this recording as PDF, or printed"));
  // add_to_bar looks for this stretch to find its place, so it has to stay the first spacer in the
  // bar.
  bar->addStretch(1);
  bar->addWidget(where_);
  // Work going on in the background (reading, filtering) says so under everything; the
  // row takes no room once there is nothing to say.
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(4, 0, 4, 2);
  foot->addWidget(progress_);
  foot->addWidget(status_);
  foot->addStretch(1);
  // At the foot: the page bar and the listing's buttons have no room to spare on a small screen.
  foot->addWidget(report_);

  auto* left = new QWidget;
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  left_layout->setSpacing(2);
  if (QLabel* notice = cut_notice(recording_)) left_layout->addWidget(notice);
  left_layout->addLayout(bar);
  left_layout->addWidget(traces_, 1);
  left_layout->addWidget(overview_);
  left_layout->addLayout(foot);
  left_ = left_layout;

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("split"));
  split->addWidget(left);
  split->addWidget(listing_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  // At a large font on a small screen the panes' least widths can pass the screen's: the
  // window then scrolls rather than reaching off the screen.
  auto* layout = new QVBoxLayout(scrolled_body(this));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);

  traces_->set_recording(&recording_, &listing_->listing(),
                         page.value_or(review::first_page(recording_.timeline, kFirstPageSeconds)));
  overview_->set_recording(&recording_);
  // The signals are connected only below, so the overview, the width box and the range text get
  // the first page by hand.
  page_changed();

  connect(traces_, &TraceView::pageChanged, this, [this] {
    page_changed();
    listing_follows_page();
  });
  connect(traces_, &TraceView::timeChosen, this, [this](double sample) { time_chosen(sample); });
  connect(traces_, &TraceView::stepLine, this, [this](int lines) { step_line(lines); });
  connect(overview_, &OverviewStrip::centreRequested, this, [this](double sample) {
    review::Page p = traces_->page();
    // The page keeps its width: with 2000 samples across, a request for sample 5000 gives a start
    // of 4000.
    p.start = sample - p.width / 2;
    traces_->set_page(p);
  });
  connect(listing_, &ViewerWindow::lineChosen, this, [this](std::uint32_t line) { line_chosen(line); });
  // activated comes only from the user's choice, not from setCurrentIndex, so page_changed can set
  // the box without asking for a new page.
  connect(width_, &QComboBox::activated, this, [this](int index) {
    const double s = width_->itemData(index).toDouble();
    traces_->set_page(
        review::page_of_width(recording_.timeline, traces_->page(), s > 0 ? std::optional<double>(s) : std::nullopt));
    // The choice made, the paging keys belong to the traces again.
    traces_->setFocus(Qt::OtherFocusReason);
  });
  connect(auto_, &QPushButton::clicked, traces_, &TraceView::fit_page);
  connect(report_, &QPushButton::clicked, this, [this] { report::show_session_report(this, recording_.path, {}); });
  listing_->text()->installEventFilter(this);
  listing_follows_page();

  setTabOrder(width_, auto_);
  setTabOrder(auto_, traces_);
  setTabOrder(traces_, overview_);
  setTabOrder(overview_, listing_->text());
  place_on_screen(this, QSize(1280, 760));
  traces_->setFocus();

  if (!recording_.complete()) {
    completion_ = review::ReviewCompletion::start(recording_);
    connect(&poll_, &QTimer::timeout, this, [this] { poll_reading(); });
    poll_.start(50);
    progress_->show();
    // Called once at once, so that the progress line has its text before the timer's first tick.
    poll_reading();
  }
}

ReviewWindow::~ReviewWindow() {
  emit releasing();
  completion_.reset();
}

// Runs on the window's thread, from the timer or from finish_reading, so the panes are changed
// there and not by the workers. Without completion_ (all read, or the window closed) it does
// nothing.
void ReviewWindow::poll_reading() {
  if (!completion_) return;
  if (auto events = completion_->take_events()) events_arrived(std::move(*events));
  if (auto listing = completion_->take_listing()) listing_read(std::move(*listing));
  const review::ReviewCompletion::Progress p = completion_->progress();
  overview_->set_read_up_to(static_cast<double>(p.read_samples));
  if (completion_->finished()) {
    poll_.stop();
    // Dropped before read() is emitted, so a slot of that signal already finds reading() false.
    completion_.reset();
    progress_->hide();
    overview_->set_read_up_to(static_cast<double>(recording_.timeline.length));
    emit read();
    return;
  }
  // Cut to whole percent: 3 of 8 stretches give 37. With no stretches to build it says 100 rather
  // than dividing by zero.
  const int percent = p.stretches > 0 ? static_cast<int>(100.0 * static_cast<double>(p.built) / p.stretches) : 100;
  const QString what = !p.events   ? QStringLiteral("Reading the recording, its events and its listing")
                       : !p.listed ? QStringLiteral("Reading the recording and its listing")
                                   : QStringLiteral("Reading the recording");
  progress_->setText(QStringLiteral("%1: %2 %").arg(what).arg(percent));
}

// Blocks the caller, and with it the window's event loop, until the workers are done; the one poll
// after that takes over the results and emits read().
void ReviewWindow::finish_reading() {
  if (!completion_) return;
  while (!completion_->finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  poll_reading();
}

void ReviewWindow::events_arrived(review::ReviewEvents events) {
  review::take_events(recording_, std::move(events));
  overview_->set_recording(&recording_);  // the reward density and the periods
  traces_->update();
  emit eventsRead();
}

void ReviewWindow::listing_read(review::ReviewListing listing) {
  review::take_listing(recording_, std::move(listing));
  listing_->set_listing(std::move(recording_.listing));
  traces_->update();
  // Emitted before the waiting time is looked up: if a slot changes the lines through relist, the
  // time is chosen among the new ones.
  emit listed();
  if (pending_time_) {
    const std::int64_t at = *pending_time_;
    // Cleared before the call, since choose_time writes pending_time_ itself as long as the
    // listing counts as unread.
    pending_time_.reset();
    choose_time(at);
  } else {
    listing_follows_page();
  }
}

void ReviewWindow::relist(actions::ViewerListing listing) {
  const auto is_action = [](const actions::ViewerLine& l) { return l.kind != actions::LineKind::artifact; };
  // The caret's place counted among the action lines, which the new lines keep in order.
  std::optional<std::size_t> rank;
  if (const auto line = listing_->caret_line()) {
    const auto& old = listing_->listing().lines;
    // Counts the action lines above the caret. With lines action, artifact, action, action and the
    // caret on the last, the rank is 2, and the third action of the new lines is selected. A caret
    // on the artifact has rank 1 and so goes to the action after it.
    rank = static_cast<std::size_t>(std::count_if(old.begin(), old.begin() + *line, is_action));
  }
  // Must come before the move below, which empties `listing`, and before the pane has the new
  // lines, because line_chosen looks up times by the pane's line numbers.
  recording_.line_times = actions::line_times(listing);
  following_ = true;
  listing_->set_listing(std::move(listing));
  if (rank) {
    const auto& lines = listing_->listing().lines;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!is_action(lines[i])) continue;
      if (seen++ == *rank) {
        listing_->select_line(static_cast<std::uint32_t>(i));
        break;
      }
    }
  }
  following_ = false;
  traces_->update();
}

void ReviewWindow::add_to_bar(QWidget* control) {
  // Before the stretch, after the controls already there.
  int at = 0;
  while (at < bar_->count() && bar_->itemAt(at)->spacerItem() == nullptr) ++at;
  // The first control added lands at index 3, after the amplitude button, the next at 4: controls
  // stand in the order they were added.
  bar_->insertWidget(at, control);
}

// The overview's place is looked up on each call, since a cut notice or an earlier strip shifts
// it. A later strip goes below the earlier ones.
void ReviewWindow::add_strip(QWidget* strip) { left_->insertWidget(left_->indexOf(overview_), strip); }

void ReviewWindow::page_changed() {
  const review::Page& p = traces_->page();
  overview_->set_page(p);
  // Keeps the box silent while it is set to match the page, so that nobody listening to it takes
  // this for a choice.
  const QSignalBlocker quiet(width_);
  const double seconds = review::seconds_of(recording_.timeline, p.width);
  int index = -1;
  // Leaves out the last item, whose -1 is no width. The widths are compared with a tolerance
  // because the page's went through samples and back to seconds.
  for (int i = 0; i + 1 < width_->count(); ++i)
    if (std::abs(width_->itemData(i).toDouble() - seconds) < 1e-6) index = i;
  // Wins over a preset: a 10 s page of a 10 s recording is named as the whole recording.
  if (p.width >= static_cast<double>(recording_.timeline.length)) index = width_->count() - 1;
  // A width between the presets (the Display preferences' 12.5 s) is named as it is, not
  // as the whole recording.
  width_->setPlaceholderText(index < 0 ? width_text(seconds) : QString());
  width_->setCurrentIndex(index);
  where_->setText(QString::fromStdString(review::range_text(recording_.timeline, p)));
}

void ReviewWindow::listing_follows_page() {
  if (following_) return;
  const review::Page& p = traces_->page();
  const auto hundredths_at = [this](double sample) {
    // The small addition keeps a product such as 1233.9999999999 from being floored to 1233
    // instead of 1234.
    return static_cast<std::int64_t>(std::floor(review::seconds_of(recording_.timeline, sample) * 100 + 1e-6));
  };
  const std::int64_t from = hundredths_at(p.start);
  const std::int64_t to = hundredths_at(p.start + p.width);
  // A chosen line that is on the page is left alone. For a page from 10 to 20 s the range is 1000
  // to 2000: a line at 1500 stays chosen, one at 2500 gives way to the first shown line at or
  // after 1000.
  if (const auto line = listing_->caret_line(); line && *line < recording_.line_times.size()) {
    const std::int64_t t = recording_.line_times[*line];
    if (t >= from && t <= to) return;
  }
  const auto shown = listing_->shown_lines();
  const auto row = actions::first_line_at_or_after(listing_->listing(), shown, static_cast<std::uint64_t>(from));
  if (!row) return;
  following_ = true;
  // `row` counts within the shown lines, so it has to go through `shown` to become a line number.
  // The line may lie past the page's end when the page has none; following_ keeps the traces where
  // they are.
  listing_->select_line(shown[*row]);
  following_ = false;
}

bool ReviewWindow::choose_time(std::int64_t hundredths) {
  if (!recording_.listed) {
    // A later call replaces the waiting time. The answer is true although it is not known yet
    // whether a line is that late.
    pending_time_ = hundredths;
    traces_->set_cursor(review::sample_of_hundredths(recording_.timeline, std::max<std::int64_t>(0, hundredths)));
    return true;
  }
  const auto shown = listing_->shown_lines();
  const auto row = actions::first_line_at_or_after(listing_->listing(), shown,
                                                   static_cast<std::uint64_t>(std::max<std::int64_t>(0, hundredths)));
  if (!row) return false;
  listing_->select_line(shown[*row]);  // the caret's move brings the cursor along
  line_chosen(shown[*row]);            // also when the caret was on that line already
  return true;
}

void ReviewWindow::line_chosen(std::uint32_t line) {
  // A negative time marks a line without a time of its own; choosing it leaves the traces alone.
  if (following_ || line >= recording_.line_times.size() || recording_.line_times[line] < 0) return;
  // Moving the cursor can turn the page, and listing_follows_page would then select another line
  // than the one just chosen.
  following_ = true;
  traces_->set_cursor(review::sample_of_hundredths(recording_.timeline, recording_.line_times[line]));
  following_ = false;
}

void ReviewWindow::time_chosen(double sample) {
  if (following_) return;
  const auto line = review::nearest_line(recording_, listing_->shown_lines(), sample);
  if (!line) return;
  // Keeps the cursor on the place that was clicked; otherwise line_chosen would pull it to the
  // time of the selected line.
  following_ = true;
  listing_->select_line(static_cast<std::uint32_t>(*line));
  following_ = false;
}

// Only the sign of `steps` is read: above zero goes forward, anything else back. following_ stays
// unset here on purpose of the link: the selection has to reach line_chosen to move the cursor.
void ReviewWindow::step_line(int steps) {
  const auto shown = listing_->shown_lines();
  if (shown.empty()) return;
  // From the listing's line (it is in step with the cursor), else the line nearest the
  // cursor or the page's start; lines without a time of their own are passed over.
  std::optional<std::size_t> from = listing_->caret_line();
  if (!from) from = review::nearest_line(recording_, shown, traces_->cursor().value_or(traces_->page().start));
  if (!from) return;
  const auto to =
      review::step_timed_line(listing_->listing(), shown, static_cast<std::uint32_t>(*from), /*forward=*/steps > 0);
  if (to) listing_->select_line(*to);  // the caret's move brings the cursor along
}

bool ReviewWindow::eventFilter(QObject* watched, QEvent* event) {
  // Return in the listing goes to the traces at that line's time.
  if (watched == listing_->text() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Called directly, because the caret has not moved and the listing pane may have nothing to
      // announce.
      if (const auto line = listing_->caret_line()) line_chosen(*line);
      traces_->setFocus(Qt::OtherFocusReason);
      // Handled here, so the listing's text does not get the key as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ReviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_Question) {
    show_review_keys(this);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ReviewWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A refused close leaves the window open, and the reading goes on.
  if (!event->isAccepted()) return;
  // Nothing more is read for a window that is gone.
  poll_.stop();
  // From here reading() is false even if the recording was not read to its end, and read() is not
  // emitted for it.
  completion_.reset();
  progress_->hide();
  emit closed();
}

}  // namespace pravex::gui
