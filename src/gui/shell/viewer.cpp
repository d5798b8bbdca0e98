#include "gui/shell/viewer.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "gui/charts/chart_commands.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/review/review_entry.hpp"

namespace pravex::gui {

namespace {

using actions::LineKind;

// Ties a line kind to the label of its check box.
struct KindToggle {
  LineKind kind;
  const char* name;
};
// The order here is the order on screen. The array is sized by kLineKinds, so a new kind needs an
// entry of its own: a missing one would be filled with a null name.
constexpr std::array<KindToggle, actions::kLineKinds> kToggles = {{{LineKind::key, "Key"},
                                                                   {LineKind::mark, "Mark"},
                                                                   {LineKind::run, "Run"},
                                                                   {LineKind::pause, "Pause"},
                                                                   {LineKind::reward, "Reward"},
                                                                   {LineKind::settings, "Settings"},
                                                                   {LineKind::other, "Other"}}};

// The width is a lower limit that a long line can raise; the height is an upper limit that a low
// screen can reduce.
constexpr int kDefaultWidth = 760;
constexpr int kDefaultHeight = 540;

// The search text as the listing's bytes.  Letters the listing's code page lacks may still
// match ignoring case through another case of theirs; otherwise nothing can match.
std::optional<std::string> needle_bytes(const QString& needle, bool ignore_case) {
  std::string out;
  for (const QChar c : needle) {
    const QChar cases[] = {c, c.toCaseFolded(), c.toLower(), c.toUpper()};
    bool found = false;
    for (const QChar candidate : std::span(cases, ignore_case ? 4 : 1)) {
      const QString one(candidate);
      const std::string byte = suite_bytes(one);
      if (byte.size() == 1 && suite_text(byte) == one) {
        out += byte;
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace

QString viewer_text(std::string_view listing) { return suite_text(actions::viewer_listing(listing).text); }

ViewerWindow::ViewerWindow(QWidget* parent, std::string_view listing, const QString& title)
    : ViewerWindow(parent, actions::viewer_listing(listing), title) {}

ViewerWindow::ViewerWindow(QWidget* parent, actions::ViewerListing listing, const QString& title)
    : QWidget(parent, Qt::Window),
      listing_(std::move(listing)),
      text_(new ListingView(this)),
      done_(new QPushButton(QStringLiteral("Done"))),
      find_(new FindBar(this)) {
  setObjectName(QStringLiteral("viewer"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  text_->setAccessibleName(QStringLiteral("Action listing"));
  if (!title.isEmpty()) setWindowTitle(title);

  qsizetype longest = 0;
  for (const actions::ViewerLine& line : listing_.lines)
    longest = std::max(longest, static_cast<qsizetype>(line.length));

  text_->setFont(fixed_font());

  auto* filter = new QFrame(this);
  filter->setObjectName(QStringLiteral("filter_row"));
  auto* filter_layout = new QHBoxLayout(filter);
  filter_layout->setContentsMargins(4, 2, 4, 2);
  filter_layout->addWidget(new QLabel(QStringLiteral("Show:"), filter));
  for (const KindToggle& t : kToggles) {
    auto* box = new QCheckBox(suite_text(t.name), filter);
    box->setChecked(true);
    toggles_[static_cast<std::size_t>(t.kind)] = box;
    filter_layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this] { rebuild(); });
  }
  filter_layout->addStretch(1);

  find_->hide();
  connect(find_, &FindBar::changed, this, [this] { search_changed(); });
  connect(find_, &FindBar::next, this, [this] { find_next(); });
  connect(find_, &FindBar::previous, this, [this] { find_previous(); });
  connect(find_, &FindBar::closed, this, [this] {
    update_marks();
    text_->setFocus();
  });

  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("viewer_buttons"));
  auto* bottom_layout = new QHBoxLayout(bottom);
  bottom_layout->setContentsMargins(4, 4, 4, 4);
  bottom_layout->addStretch(1);
  bottom_layout->addWidget(done_);
  bottom_layout->addStretch(1);
  done_->setParent(bottom);
  done_->setAutoDefault(true);  // Return on "Done" closes, as in a dialog
  connect(done_, &QPushButton::clicked, this, &QWidget::close);
  connect(text_, &ListingView::caretRowChanged, this, [this] {
    if (const auto line = caret_line()) emit lineChosen(*line);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(filter, 0);
  layout->addWidget(text_, 1);
  layout->addWidget(find_, 0);
  layout->addWidget(bottom, 0);

  auto shortcut = [this](QKeySequence keys, auto slot) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, slot);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    find_->open();
    update_marks();
  });
  shortcut(QKeySequence(Qt::Key_F3), [this] {
    if (find_->field()->text().isEmpty()) {
      find_->open();
    } else {
      find_next();
    }
  });
  shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { find_previous(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { ask_time(); });

  rebuild();

  // Wide enough for the longest line (and its blank), within the screen.
  const int needed =
      text_->width_for_columns(std::min<qsizetype>(longest, 4000)) + text_->verticalScrollBar()->sizeHint().width() + 8;
  const QScreen* where = parent != nullptr ? parent->screen() : screen();
  const int room = where != nullptr ? where->availableGeometry().width() : needed;
  const int height = where != nullptr ? std::min(kDefaultHeight, where->availableGeometry().height()) : kDefaultHeight;
  resize(std::min(std::max(kDefaultWidth, needed), room), height);
  text_->setFocus();
}

// A second call does nothing, so the button keeps the recording of the first. Position 1 in the
// row is just after the save button.
void ViewerWindow::offer_chart(const std::filesystem::path& recording) {
  if (chart_ != nullptr) return;
  auto* row = findChild<QFrame*>(QStringLiteral("viewer_buttons"));
  chart_ = new QPushButton(QStringLiteral("Chart"), row);
  chart_->setToolTip(QStringLiteral("Rewards, thresholds, feedback periods and marks of this session"));
  chart_->setAutoDefault(true);
  static_cast<QHBoxLayout*>(row->layout())->insertWidget(1, chart_);
  connect(chart_, &QPushButton::clicked, this, [this, recording] { charts::show_session_chart(this, recording); });
}

// Applies the toggles: works out the shown lines, hands them to the view, puts the caret back and
// repeats the search. The caret's listing line has to be read before shown_lines_ is replaced,
// since a row number means nothing in the new list.
void ViewerWindow::rebuild() {
  // Keep the line the caret was on (or the next one still shown) in view.
  std::uint32_t keep = 0;
  const qsizetype row = text_->caret().row;
  if (row >= 0 && static_cast<std::size_t>(row) < shown_lines_.size())
    keep = shown_lines_[static_cast<std::size_t>(row)];
  std::array<bool, actions::kLineKinds> wanted{};
  for (std::size_t k = 0; k < wanted.size(); ++k) wanted[k] = toggles_[k] == nullptr || toggles_[k]->isChecked();

  shown_lines_ = actions::lines_of_kinds(listing_, wanted);
  text_->set_lines(&listing_, shown_lines_);

  const auto at = std::lower_bound(shown_lines_.begin(), shown_lines_.end(), keep);
  if (at != shown_lines_.end() && keep != 0) {
    const qsizetype kept = at - shown_lines_.begin();
    text_->set_selection({kept, 0}, {kept, 0});
    text_->center_row(kept);
  }
  // The counts were made for the old rows and have to match the new shown_lines_ before the next
  // find step.
  search_changed();
}

// Recounts the matches for the text in the find bar. matches_before_ has one entry more than there
// are rows, and its last entry is the total.
void ViewerWindow::search_changed() {
  const QString typed = find_->field()->text();
  const bool ignore_case = find_->sensitivity() == Qt::CaseInsensitive;
  needle_ = needle_bytes(typed, ignore_case);
  if (needle_ && !needle_->empty()) {
    if (ignore_case) {
      // Folded once and kept, which holds because listing_ does not change after construction. The
      // line positions of listing_ are used with this copy as well, so folding must leave every
      // byte in its place.
      if (folded_text_.empty()) folded_text_ = actions::fold_case(listing_.text);
      matches_before_ =
          actions::matches_before(folded_text_, listing_.lines, shown_lines_, actions::fold_case(*needle_));
    } else {
      matches_before_ = actions::matches_before(listing_.text, listing_.lines, shown_lines_, *needle_);
    }
  } else {
    // Zeros for each row and the total, so back() below is valid even when no line is shown.
    matches_before_.assign(shown_lines_.size() + 1, 0);
  }
  match_count_ = matches_before_.back();
  // The typed text is tested, not the needle: text that cannot be put into listing bytes has no
  // needle but must still say that nothing matches.
  if (typed.isEmpty()) {
    find_->set_count_text(QString());
  } else if (match_count_ == 0) {
    find_->set_count_text(QStringLiteral("No matches"));
  } else {
    find_->set_count_text(match_count_ == 1 ? QStringLiteral("1 match")
                                            : QStringLiteral("%1 matches").arg(match_count_));
  }
  update_marks();
}

void ViewerWindow::update_marks() {
  // An empty string takes the marks away, as happens when the bar is hidden or the search has no
  // match.
  const bool marking = find_->isVisible() && needle_ && match_count_ > 0;
  text_->set_marked(marking ? *needle_ : std::string(), find_->sensitivity() == Qt::CaseInsensitive);
}

// Starts from the later end of the selection, so the match now selected is passed over. With a
// match at columns 10 to 12, next searches from 12 and previous from 10.
bool ViewerWindow::find_next() { return find_from(std::max(text_->anchor(), text_->caret()), true); }

bool ViewerWindow::find_previous() { return find_from(std::min(text_->anchor(), text_->caret()), false); }

// Selects the neighbouring match and brings it into view. It returns false, leaving the selection
// alone, when the search has no match.
bool ViewerWindow::find_from(ListingView::Place from, bool forward) {
  if (!needle_ || match_count_ == 0) return false;
  const auto match = actions::step_match(
      listing_, shown_lines_, matches_before_, *needle_, find_->sensitivity() == Qt::CaseInsensitive,
      actions::ShownPlace{static_cast<std::size_t>(from.row), static_cast<std::size_t>(from.column)}, forward);
  if (!match) return false;
  const ListingView::Place start{static_cast<qsizetype>(match->place.row), static_cast<qsizetype>(match->place.column)};
  const ListingView::Place end{start.row, start.column + static_cast<qsizetype>(needle_->size())};
  text_->set_selection(start, end);
  text_->center_row(start.row);
  // The start is made visible last, so it wins when a match is too wide for the view.
  text_->ensure_visible(end);
  text_->ensure_visible(start);
  // The match number counts from zero, hence the + 1. This text replaces the plain total until the
  // search is run again.
  find_->set_count_text(QStringLiteral("%1 of %2").arg(match->number + 1).arg(match_count_));
  update_marks();
  return true;
}

bool ViewerWindow::go_to_time(const QString& text) {
  const auto wanted = actions::parse_time_text(text.toStdString());
  if (!wanted) return false;
  const auto row = actions::first_line_at_or_after(listing_, shown_lines_, *wanted);
  if (!row) return false;
  const auto at = static_cast<qsizetype>(*row);
  text_->set_selection({at, 0}, {at, 0});
  text_->scroll_row_to_top(at);
  text_->ensure_visible({at, 0});
  return true;
}

void ViewerWindow::ask_time() {
  bool ok = false;
  const QString text = QInputDialog::getText(this, QStringLiteral("Go to time"),
                                             QStringLiteral("First line at or after the time (m:ss):"),
                                             QLineEdit::Normal, QString(), &ok);
  if (!ok || text.trimmed().isEmpty()) return;
  if (go_to_time(text)) return;
  const QString why =
      actions::parse_time_text(text.toStdString())
          ? QStringLiteral("No line is at or after %1.").arg(text.trimmed())
          : QStringLiteral("\"%1\" is no time of the form m:ss (for example 12:30).").arg(text.trimmed());
  QMessageBox::information(this, QStringLiteral("Go to time"), why);
}

QString ViewerWindow::current_line() const {
  QString line = text_->row_text(text_->caret().row);
  // Takes off just one blank, the one the viewer adds, so blanks that belong to the line itself
  // are kept.
  if (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

// Can be called again: the button is made once, and later calls only replace what it does.
void ViewerWindow::offer_review(std::function<void()> open) {
  if (review_ == nullptr) {
    review_ = new QPushButton(QStringLiteral("Review EEG"), done_->parentWidget());
    review_->setObjectName(QStringLiteral("review_eeg"));
    review_->setToolTip(QStringLiteral("The recording's EEG beside this listing"));
    auto* row = static_cast<QHBoxLayout*>(done_->parentWidget()->layout());
    // Placed relative to the done button, so it ends up beside it whether or not the chart button
    // has been added.
    row->insertWidget(row->indexOf(done_), review_);
  }
  // Without this, a second call would leave the earlier action connected and one click would run
  // both.
  review_->disconnect();
  connect(review_, &QPushButton::clicked, this, std::move(open));
}

std::optional<std::uint32_t> ViewerWindow::caret_line() const {
  const qsizetype row = text_->caret().row;
  if (row < 0 || static_cast<std::size_t>(row) >= shown_lines_.size()) return std::nullopt;
  return shown_lines_[static_cast<std::size_t>(row)];
}

// Does nothing when the line and all after it are hidden.
void ViewerWindow::select_line(std::uint32_t line) {
  const auto at = std::lower_bound(shown_lines_.begin(), shown_lines_.end(), line);
  if (at == shown_lines_.end()) return;
  const qsizetype row = at - shown_lines_.begin();
  // The selection is set only if the caret is on another row or text is selected; the row is
  // centred either way.
  if (text_->caret().row != row || text_->has_selection()) text_->set_selection({row, 0}, {row, 0});
  text_->center_row(row);
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
  // Inside another window, Escape is that window's to take.
  if (event->key() == Qt::Key_Escape && !isWindow()) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Escape that no child took (the find bar takes its own) closes, as "Done" does.
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A refused close sends no signal, so show_viewer goes on waiting while the window is still
  // open.
  if (event->isAccepted()) emit closed();
}

void show_viewer(QWidget* root, std::string_view listing, const QString& title,
                 const std::filesystem::path& recording) {
  ViewerWindow viewer(root, listing, title);
  if (!recording.empty()) viewer.offer_chart(recording);
  if (!recording.empty()) viewer.offer_review([&viewer, recording] { show_review(&viewer, recording); });
  QEventLoop loop;
  QObject::connect(&viewer, &ViewerWindow::closed, &loop, &QEventLoop::quit);
  viewer.show();
  viewer.raise();
  viewer.activateWindow();
  loop.exec();
  viewer.hide();
}

}  // namespace pravex::gui
