/*
 * Shows an action listing in a window with filter boxes, a search, a jump to a time and buttons
 * that write files. Filter changes and a new listing both go through rebuild, which works out
 * shown_lines_, the listing index of each row in view. The caret, the search, the time jump and
 * line selection translate between rows and listing lines through it. Each rebuild also recounts
 * the matches, as matches_before_ belongs to one set of shown lines. The view keeps a pointer and
 * a span into this window's members, so it must be given them again whenever shown_lines_ changes.
 */
#include "gui/viewer/viewer.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "config/edict.hpp"
#include "export/listing_job.hpp"
#include "gui/common/flow_layout.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/viewer/saved_listing_messages.hpp"

namespace pravex::gui {

namespace {

using actions::LineKind;

// The text "Save..." writes: the tool's listing, without the review's artifact lines.
const std::string& action_text(const actions::ViewerListing& v, std::string& kept) {
  // The result refers either to v.text or to `kept`, so both must outlive its use. Without
  // artifact lines the text is handed back uncopied.
  if (std::none_of(v.lines.begin(), v.lines.end(),
                   [](const actions::ViewerLine& l) { return l.kind == LineKind::artifact; }))
    return v.text;
  kept.clear();
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    if (v.lines[i].kind == LineKind::artifact) continue;
    kept += actions::line_text(v, i);
    if (i + 1 < v.lines.size()) kept += '\n';
  }
  return kept;
}

struct KindToggle {
  LineKind kind;
  const char* name;
};
// The boxes appear in this order, but each is stored in toggles_ under its kind's value, so the
// order here is free. The array's size follows kLineKinds: a new kind without an entry here still
// compiles and leaves one with a null name.
constexpr std::array<KindToggle, actions::kLineKinds> kToggles = {{{LineKind::key, "Key"},
                                                                   {LineKind::mark, "Mark"},
                                                                   {LineKind::run, "Run"},
                                                                   {LineKind::pause, "Pause"},
                                                                   {LineKind::reward, "Reward"},
                                                                   {LineKind::settings, "Settings"},
                                                                   {LineKind::other, "Other"},
                                                                   {LineKind::artifact, "Artifact"}}};

constexpr int kDefaultWidth = 760;
constexpr int kDefaultHeight = 540;

// The search text as the listing's bytes.  Letters the listing's code page lacks may still
// match ignoring case through another case of theirs; otherwise nothing can match.
std::optional<std::string> needle_bytes(const QString& needle, bool ignore_case) {
  std::string out;
  for (const QChar c : needle) {
    // The character as typed comes first, then its other cases if case is ignored; the first that
    // becomes exactly one byte is taken. One byte for each character keeps the needle as long in
    // bytes as a match is in columns, which find_from needs to place the end of the selection.
    const QChar cases[] = {c, c.toCaseFolded(), c.toLower(), c.toUpper()};
    bool found = false;
    for (const QChar candidate : std::span(cases, ignore_case ? 4 : 1)) {
      const QString one(candidate);
      const SuiteBytes byte = suite_bytes(one);
      if (byte && byte.bytes.size() == 1) {
        out += byte.bytes;
        found = true;
        break;
      }
    }
    // One character without a byte rules out the whole text. An empty search field gives an empty
    // string instead.
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace

QString viewer_text(std::string_view listing) { return suite_text(actions::viewer_listing(listing).text); }

// Writes the time out in full so that the user sees how it was taken, or gives an empty string if
// the text is no time. 75000 hundredths give 75000 / 6000 = 12 minutes, 750 % 60 = 30 seconds and
// 0 hundredths: "12:30.00".
QString understood_time(const QString& typed) {
  const auto hundredths = actions::parse_time_text(typed.toStdString());
  if (!hundredths) return {};
  const QString time = QStringLiteral("%1:%2.%3")
                           .arg(*hundredths / 6000)
                           .arg(*hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
                           .arg(*hundredths % 100, 2, 10, QLatin1Char('0'));
  // A bare number could be meant as seconds; say that it was taken as minutes.
  if (!typed.contains(QLatin1Char(':')))
    return QStringLiteral("%1 (\"%2\" read as minutes)").arg(time, typed.trimmed());
  return time;
}

// Keeps the bytes as given once the other constructor is done; save_as prefers them to a text put
// together from the lines.
ViewerWindow::ViewerWindow(QWidget* parent, std::string_view listing, const QString& title, ViewerSource source)
    : ViewerWindow(parent, actions::viewer_listing(listing), title, std::move(source)) {
  listing_text_ = std::string(listing);
}

// The order of the steps matters: the font is set before fit_to_listing measures with it, and the
// filter boxes exist before rebuild reads them. The buttons and the time note start without a
// parent and get one in make_button_row.
ViewerWindow::ViewerWindow(QWidget* parent, actions::ViewerListing listing, const QString& title, ViewerSource source)
    : QWidget(parent, Qt::Window),
      listing_(std::move(listing)),
      source_(std::move(source)),
      text_(new ListingView(this)),
      done_(new QPushButton(QStringLiteral("Done"))),
      save_(new QPushButton(QStringLiteral("&Save\u2026"))),
      export_(new QPushButton(QStringLiteral("&Export CSV/JSON\u2026"))),
      time_note_(new QLabel),
      find_(new FindBar(this)) {
  setObjectName(QStringLiteral("viewer"));
  // show_viewer keeps the window on the stack, where a window that deleted itself on closing would
  // be freed wrongly.
  setAttribute(Qt::WA_DeleteOnClose, false);
  text_->setAccessibleName(QStringLiteral("Action listing"));
  if (!title.isEmpty()) setWindowTitle(title);

  text_->setFont(fixed_font());
  text_->setAccessibleName(QStringLiteral("Action listing"));

  QFrame* filter = make_filter_row();
  connect_find_bar();
  QFrame* bottom = make_button_row();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(filter, 0);
  layout->addWidget(text_, 1);
  layout->addWidget(find_, 0);
  layout->addWidget(bottom, 0);

  add_shortcuts();
  rebuild();
  fit_to_listing(parent);
  text_->setFocus();
}

QFrame* ViewerWindow::make_filter_row() {
  auto* filter = new QFrame(this);
  filter->setObjectName(QStringLiteral("filter_row"));
  // Wraps rather than squeezes: the row must stay whole in the review's narrow pane.
  auto* filter_layout = new FlowLayout(filter);
  filter_layout->setContentsMargins(4, 2, 4, 2);
  filter_layout->addWidget(new QLabel(QStringLiteral("Show:"), filter));
  for (const KindToggle& t : kToggles) {
    auto* box = new QCheckBox(suite_text(t.name), filter);
    // Checked before the signal is connected, so that building the row does not run rebuild once
    // for each box.
    box->setChecked(true);
    toggles_[static_cast<std::size_t>(t.kind)] = box;
    filter_layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this] { rebuild(); });
  }

  return filter;
}

void ViewerWindow::connect_find_bar() {
  find_->hide();
  connect(find_, &FindBar::changed, this, [this] { search_changed(); });
  connect(find_, &FindBar::next, this, [this] { find_next(); });
  connect(find_, &FindBar::previous, this, [this] { find_previous(); });
  connect(find_, &FindBar::closed, this, [this] {
    update_marks();
    text_->setFocus();
  });
}

// Fills the row in the order Save, Export, time note, Done. Buttons offered later are inserted by
// position, and done_'s parent is how order_buttons and offer_review find this row again.
QFrame* ViewerWindow::make_button_row() {
  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("viewer_buttons"));
  auto* bottom_layout = new QHBoxLayout(bottom);
  bottom_layout->setContentsMargins(4, 4, 4, 4);
  bottom_layout->addWidget(save_);
  bottom_layout->addWidget(export_);
  bottom_layout->addWidget(time_note_, 1);
  bottom_layout->addWidget(done_);
  bottom_layout->addStretch(1);
  done_->setParent(bottom);
  time_note_->setObjectName(QStringLiteral("time_note"));
  time_note_->setAccessibleName(QStringLiteral("Time gone to"));
  // Only a listing made from a recording can be written again.
  const bool writable = !source_.recording.empty();
  // Hidden buttons keep their place in the layout, so the positions used by offer_chart hold
  // either way.
  save_->setVisible(writable);
  export_->setVisible(writable);
  save_->setAutoDefault(false);
  export_->setAutoDefault(false);
  save_->setToolTip(QStringLiteral("Write the listing as %1 into a folder")
                        .arg(QString::fromStdString(exports::listing_file_name(source_.recording))));
  connect(save_, &QPushButton::clicked, this, [this] { save_as(exports::ListingFormat::txt); });
  auto* formats = new QMenu(export_);
  formats->addAction(
      QStringLiteral("&CSV (%1)")
          .arg(QString::fromStdString(exports::listing_file_name(source_.recording, exports::ListingFormat::csv))),
      this, [this] { save_as(exports::ListingFormat::csv); });
  formats->addAction(
      QStringLiteral("&JSON (%1)")
          .arg(QString::fromStdString(exports::listing_file_name(source_.recording, exports::ListingFormat::json))),
      this, [this] { save_as(exports::ListingFormat::json); });
  export_->setMenu(formats);
  done_->setAutoDefault(true);  // Return on "Done" closes, as in a dialog
  connect(done_, &QPushButton::clicked, this, &QWidget::close);
  connect(text_, &ListingView::caretRowChanged, this, [this](qsizetype row) {
    // "Went to ..." speaks of one line: a move elsewhere makes it stale.
    if (row != went_to_row_) time_note_->clear();
    // The empty row after the last line has no listing line, so a caret there announces none.
    if (const auto line = caret_line()) emit lineChosen(*line);
  });
  return bottom;
}

void ViewerWindow::add_shortcuts() {
  auto shortcut = [this](QKeySequence keys, auto slot) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, slot);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    // Marks are drawn only while the bar is visible, so a search text left from before is marked
    // again once it is open.
    find_->open();
    update_marks();
  });
  shortcut(QKeySequence(Qt::Key_F3), [this] {
    // With nothing to search for, F3 asks for a text instead of doing nothing.
    if (find_->field()->text().isEmpty()) {
      find_->open();
    } else {
      find_next();
    }
  });
  shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { find_previous(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { ask_time(); });
}

// Sizes the window to the longest line of the whole listing, hidden kinds included, so that
// ticking a box later needs no wider window. Lines count up to 4000 characters.
void ViewerWindow::fit_to_listing(const QWidget* parent) {
  qsizetype longest = 0;
  for (const actions::ViewerLine& line : listing_.lines)
    longest = std::max(longest, static_cast<qsizetype>(line.length));
  const int needed =
      text_->width_for_columns(std::min<qsizetype>(longest, 4000)) + text_->verticalScrollBar()->sizeHint().width() + 8;
  const QRect room = screen_room(parent != nullptr ? parent->window() : this);
  const int width = room.isValid() ? room.width() : needed;
  const int height = room.isValid() ? std::min(kDefaultHeight, room.height()) : kDefaultHeight;
  // The width is at least kDefaultWidth but never more than the screen's room: with 1280 of room,
  // a need of 500 gives 760, one of 900 gives 900 and one of 2000 gives 1280.
  resize(std::min(std::max(kDefaultWidth, needed), width), height);
}

// Works once: later calls return early and the first callbacks stay. The row is found by the
// object name that make_button_row gave it.
void ViewerWindow::offer_chart(std::function<void()> chart, std::function<void()> report) {
  if (chart_ != nullptr) return;
  auto* row = findChild<QFrame*>(QStringLiteral("viewer_buttons"));
  chart_ = new QPushButton(QStringLiteral("Chart"), row);
  chart_->setToolTip(QStringLiteral("Rewards, thresholds, feedback periods and marks of this session"));
  chart_->setAutoDefault(true);
  // Position 1 is just after Save and Report then takes 2, which pushes Export from 1 to 3.
  static_cast<QHBoxLayout*>(row->layout())->insertWidget(1, chart_);
  report_ = new QPushButton(QStringLiteral("Report\u2026"), row);
  report_->setObjectName(QStringLiteral("report"));
  report_->setToolTip(QStringLiteral("A session report of this recording as PDF, or printed"));
  report_->setAutoDefault(true);
  static_cast<QHBoxLayout*>(row->layout())->insertWidget(2, report_);
  order_buttons();
  connect(chart_, &QPushButton::clicked, this, std::move(chart));
  connect(report_, &QPushButton::clicked, this, std::move(report));
}

// The callbacks and the path are copied into the buttons' handlers, so `services` need not outlive
// this call. Chart and Report come as a pair: if either callback is empty, neither button is made.
void ViewerWindow::offer_services(const ViewerServices& services) {
  const std::filesystem::path recording = source_.recording;
  if (recording.empty()) return;
  if (services.chart && services.report)
    offer_chart([this, recording, chart = services.chart] { chart(this, recording); },
                [this, recording, report = services.report] { report(this, recording); });
  if (services.review)
    offer_review([this, recording, review = services.review] {
      // The caret's time and the rest of source_ are read at the click, so the review opens where
      // the caret is then.
      review(this, recording, caret_time(), source_.rewards, source_.display);
    });
}

// The text as given and the folded copy both belong to the old listing and must go before rebuild
// searches again; Save then writes the text of the new listing.
void ViewerWindow::set_listing(actions::ViewerListing listing) {
  listing_ = std::move(listing);
  listing_text_.reset();
  folded_text_.clear();
  rebuild();
}

void ViewerWindow::rebuild() {
  // Keep the line the caret was on (or the next one still shown) in view.
  std::uint32_t keep = 0;
  const qsizetype row = text_->caret().row;
  // Taken from the old shown_lines_ before it is replaced, and kept as a listing index because row
  // numbers change with the filter. The empty last row has no line and leaves 0.
  if (row >= 0 && static_cast<std::size_t>(row) < shown_lines_.size())
    keep = shown_lines_[static_cast<std::size_t>(row)];
  std::array<bool, actions::kLineKinds> wanted{};
  // A kind without a box counts as wanted.
  for (std::size_t k = 0; k < wanted.size(); ++k) wanted[k] = toggles_[k] == nullptr || toggles_[k]->isChecked();

  // Artifact lines are the review's: the toggle is offered where there are some.
  QCheckBox* artifacts = toggles_[static_cast<std::size_t>(LineKind::artifact)];
  if (artifacts != nullptr)
    artifacts->setVisible(std::any_of(listing_.lines.begin(), listing_.lines.end(),
                                      [](const actions::ViewerLine& l) { return l.kind == LineKind::artifact; }));
  shown_lines_ = actions::lines_of_kinds(listing_, wanted);
  // The assignment above replaces the storage that the view's span pointed into, so the new span
  // must follow at once, before anything reads or paints the rows.
  text_->set_lines(&listing_, shown_lines_);

  const auto at = std::lower_bound(shown_lines_.begin(), shown_lines_.end(), keep);
  if (at != shown_lines_.end() && keep != 0) {
    const qsizetype kept = at - shown_lines_.begin();
    text_->set_selection({kept, 0}, {kept, 0});
    text_->center_row(kept);
  }
  search_changed();
}

// Recounts the matches for the typed text, the case setting and the shown lines, so it must run
// after a change to any of them. The last entry of matches_before_ is the total.
void ViewerWindow::search_changed() {
  const QString typed = find_->field()->text();
  const bool ignore_case = find_->sensitivity() == Qt::CaseInsensitive;
  needle_ = needle_bytes(typed, ignore_case);
  if (needle_ && !needle_->empty()) {
    if (ignore_case) {
      // The folded text is made at the first search that ignores case and reused until set_listing
      // empties it. It is searched with the line positions of listing_.text, so folding must leave
      // every byte in its place.
      if (folded_text_.empty()) folded_text_ = actions::fold_case(listing_.text);
      matches_before_ =
          actions::matches_before(folded_text_, listing_.lines, shown_lines_, actions::fold_case(*needle_));
    } else {
      matches_before_ = actions::matches_before(listing_.text, listing_.lines, shown_lines_, *needle_);
    }
  } else {
    // One entry more than there are shown lines, so that back() below is valid even when no line
    // is shown.
    matches_before_.assign(shown_lines_.size() + 1, 0);
  }
  match_count_ = matches_before_.back();
  // Asks the typed text, not needle_: a text that has no bytes in the listing must say "No
  // matches", while an empty field says nothing.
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

// Depends on the bar's visibility, the needle and the count, so it is called again when one of
// these may have changed. An empty string takes the marks away.
void ViewerWindow::update_marks() {
  const bool marking = find_->isVisible() && needle_ && match_count_ > 0;
  text_->set_marked(marking ? *needle_ : std::string(), find_->sensitivity() == Qt::CaseInsensitive);
}

// A found match stays selected, so searching on from its far end passes it: from a match over
// columns 4 to 7 the next search starts at 7. The larger of anchor and caret is that end even if
// the user selected backwards.
bool ViewerWindow::find_next() { return find_from(std::max(text_->anchor(), text_->caret()), true); }

// Going back starts at the near end of the selection, for the same reason.
bool ViewerWindow::find_previous() { return find_from(std::min(text_->anchor(), text_->caret()), false); }

// Steps to a neighbouring match and selects it, leaving the selection as it was if there is none.
// It works with the find bar closed too, as F3 may call it then.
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
  // Centring deals with the row; these two calls bring the columns into view. The start comes last
  // so that it wins when the match is wider than the view.
  text_->ensure_visible(end);
  text_->ensure_visible(start);
  // The match number counts from 0. This text replaces the plain total until search_changed sets
  // it again.
  find_->set_count_text(QStringLiteral("%1 of %2").arg(match->number + 1).arg(match_count_));
  update_marks();
  return true;
}

// Writes the listing, and for CSV and JSON perhaps a second file of other rows. False means that
// not everything was written, or that the user chose no folder, which gets no message; the first
// file may exist all the same.
bool ViewerWindow::save_as(exports::ListingFormat format) {
  if (source_.recording.empty()) return false;
  const auto folder = source_.choose_folder ? source_.choose_folder(this) : SelectDestination(this, config::Edict{});
  if (!folder) return false;
  // The text shown is saved as it was given; the rows are read from the recording, as
  // `pravex-cli actions --format` reads them.
  std::string kept;
  // A window made from a ViewerListing, or given a new one by set_listing, has no text as given,
  // so action_text supplies it. For CSV and JSON this content is replaced below.
  common::Checked<std::string> content{listing_text_ ? *listing_text_ : action_text(listing_, kept), {}};
  if (format != exports::ListingFormat::txt)
    content = exports::listing_content(source_.recording, format, source_.rewards);
  if (!content) {
    show_message(this, MessageKind::error, suite_text(kNotWrittenTitle),
                 QStringLiteral("The recording %1 gives no rows:\n%2")
                     .arg(to_qstring(source_.recording), suite_text(content.outcome.sentence)));
    return false;
  }
  const exports::SavedListing saved = exports::save_listing(*folder, source_.recording, *content, format);
  if (!saved.outcome) {
    show_message(this, MessageKind::error, suite_text(kNotWrittenTitle), not_written_text(saved));
    return false;
  }
  QString said = written_text(saved, format);
  if (format != exports::ListingFormat::txt && source_.rows_beside) {
    // Rows of their own kind go into a file of their own beside the action rows.
    auto rows = source_.rows_beside(format);
    // The first file is already written here, so the message begins with `said`, which names it,
    // before telling what failed.
    if (!rows) {
      show_message(this, MessageKind::error, suite_text(kNotWrittenTitle),
                   said + QStringLiteral("\n\nNo %1 rows:\n%2")
                              .arg(QString::fromStdString(source_.rows_kind), suite_text(rows.outcome.message())));
      return false;
    }
    // A recording without such rows is no failure: the second file is left out and the message
    // names only the first.
    if (!rows->empty()) {
      exports::SavedListing beside = exports::save_listing_as(
          *folder / exports::rows_file_name(source_.recording.stem().string(), source_.rows_kind, format), *rows,
          format, common::export_rules(source_.recording));
      if (!beside.outcome) {
        show_message(this, MessageKind::error, suite_text(kNotWrittenTitle), not_written_text(beside));
        return false;
      }
      said += QStringLiteral("\nand the %1 rows to\n%2")
                  .arg(QString::fromStdString(source_.rows_kind), to_qstring(beside.path));
    }
  }
  show_message(this, MessageKind::information, suite_text(kWrittenTitle), said);
  return true;
}

// Fails both for a text that is no time and for a time after the last shown line; ask_time tells
// the two apart through understood_time.
bool ViewerWindow::go_to_time(const QString& text) {
  const auto wanted = actions::parse_time_text(text.toStdString());
  if (!wanted) return false;
  const auto row = actions::first_line_at_or_after(listing_, shown_lines_, *wanted);
  if (!row) return false;
  const auto at = static_cast<qsizetype>(*row);
  text_->set_selection({at, 0}, {at, 0});
  text_->scroll_row_to_top(at);
  // The row is already at the top; this brings column 0 into view if the listing was scrolled
  // sideways.
  text_->ensure_visible({at, 0});
  // Set after the selection: moving the caret runs the caretRowChanged handler, which would clear
  // a note written earlier. From here on a move to any other row clears it.
  went_to_row_ = at;
  time_note_->setText(QStringLiteral("Went to %1").arg(understood_time(text)));
  return true;
}

void ViewerWindow::ask_time() {
  bool ok = false;
  const QString text = QInputDialog::getText(this, QStringLiteral("Go to time"),
                                             QStringLiteral("First line at or after the time (m:ss):"),
                                             QLineEdit::Normal, QString(), &ok);
  if (!ok || text.trimmed().isEmpty()) return;
  if (go_to_time(text)) return;
  // A time that can be read but was not reached means that no shown line is late enough; an empty
  // string means that the text is no time.
  const QString understood = understood_time(text);
  const QString why =
      !understood.isEmpty()
          ? QStringLiteral("No line is at or after %1.").arg(understood)
          : QStringLiteral("\"%1\" is no time of the form m:ss (for example 12:30).").arg(text.trimmed());
  // An earlier "Went to" note would otherwise stand beside a failed jump.
  time_note_->clear();
  QMessageBox::information(this, QStringLiteral("Go to time"), why);
}

QString ViewerWindow::current_line() const {
  QString line = text_->row_text(text_->caret().row);
  // Takes off the one blank that each shown row ends with, and no more, so further blanks of the
  // line stay. The empty last row gives an empty string.
  if (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

// The button is made at the first call and stands just before Done, wherever Done is by then;
// later calls only change what it opens.
void ViewerWindow::offer_review(std::function<void()> open) {
  if (review_ == nullptr) {
    review_ = new QPushButton(QStringLiteral("Review EEG"), done_->parentWidget());
    review_->setObjectName(QStringLiteral("review_eeg"));
    review_->setToolTip(QStringLiteral("The recording's EEG beside this listing"));
    auto* row = static_cast<QHBoxLayout*>(done_->parentWidget()->layout());
    row->insertWidget(row->indexOf(done_), review_);
    order_buttons();
  }
  // Drops the handler of an earlier call, so that one click does not open both.
  review_->disconnect();
  connect(review_, &QPushButton::clicked, this, std::move(open));
}

void ViewerWindow::order_buttons() {
  // Tab goes along the row as it is seen, whatever order the buttons were added in.
  QLayout* row = done_->parentWidget()->layout();
  QWidget* before = nullptr;
  for (int i = 0; i < row->count(); ++i) {
    QWidget* w = row->itemAt(i)->widget();
    // Stretches have no widget and the note takes no focus by Tab, so both are passed over and
    // their neighbours are linked directly. Hidden buttons are linked too and need no new order if
    // shown later.
    if (w == nullptr || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (before != nullptr) setTabOrder(before, w);
    before = w;
  }
}

std::optional<std::int64_t> ViewerWindow::caret_time() const {
  const auto line = caret_line();
  if (!line) return std::nullopt;
  // A line without a time of its own (a reward summary) goes with the timed line before it.
  for (std::uint32_t i = *line + 1; i-- > 0;)
    if (listing_.lines[i].hundredths >= 0) return listing_.lines[i].hundredths;
  return std::nullopt;
}

// Turns the caret's row into a listing index; the empty row after the last line has none.
std::optional<std::uint32_t> ViewerWindow::caret_line() const {
  const qsizetype row = text_->caret().row;
  if (row < 0 || static_cast<std::size_t>(row) >= shown_lines_.size()) return std::nullopt;
  return shown_lines_[static_cast<std::size_t>(row)];
}

void ViewerWindow::select_line(std::uint32_t line) {
  const auto at = std::lower_bound(shown_lines_.begin(), shown_lines_.end(), line);
  if (at == shown_lines_.end()) return;
  const qsizetype row = at - shown_lines_.begin();
  // A caret already on the row keeps its column, and the view is only centred.
  if (text_->caret().row != row || text_->has_selection()) text_->set_selection({row, 0}, {row, 0});
  text_->center_row(row);
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
  // Inside another window, Escape is that window's to take.
  if (event->key() == Qt::Key_Escape && !isWindow()) {
    // The base class ignores the key, which lets Qt pass it on to the parent widget.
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
  // Sent only for a close that went through, as show_viewer's event loop ends on this signal.
  if (event->isAccepted()) emit closed();
}

// Returns only once the viewer is closed, though nothing here makes it modal: the local loop keeps
// the other windows working. The loop is connected before the window is shown, so no close can be
// missed.
void show_viewer(QWidget* root, std::string_view listing, const QString& title, const ViewerSource& source,
                 const ViewerServices& services) {
  ViewerWindow viewer(root, listing, title, source);
  viewer.offer_services(services);
  QEventLoop loop;
  QObject::connect(&viewer, &ViewerWindow::closed, &loop, &QEventLoop::quit);
  viewer.show();
  viewer.raise();
  viewer.activateWindow();
  loop.exec();
  viewer.hide();
}

}  // namespace pravex::gui
