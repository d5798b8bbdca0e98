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
#include <QStringView>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/fonts.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {

using actions::LineKind;

struct KindToggle {
  LineKind kind;
  const char* name;
};
constexpr std::array<KindToggle, actions::kLineKinds> kToggles = {{{LineKind::key, "Key"},
                                                                   {LineKind::mark, "Mark"},
                                                                   {LineKind::run, "Run"},
                                                                   {LineKind::pause, "Pause"},
                                                                   {LineKind::reward, "Reward"},
                                                                   {LineKind::settings, "Settings"},
                                                                   {LineKind::other, "Other"}}};

constexpr int kDefaultWidth = 760;
constexpr int kDefaultHeight = 540;

}  // namespace

QString viewer_text(std::string_view listing) {
  QString out;
  out.reserve(static_cast<qsizetype>(listing.size() + listing.size() / 32 + 2));
  std::size_t start = 0;
  while (true) {
    const std::size_t end = listing.find('\n', start);
    std::string_view piece =
        listing.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    out += suite_text(piece);
    out += QStringLiteral(" \n");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

ViewerWindow::ViewerWindow(QWidget* parent, std::string_view listing, const QString& title)
    : QWidget(parent, Qt::Window),
      listing_(listing),
      text_(new QPlainTextEdit(this)),
      done_(new QPushButton(QStringLiteral("Done"))),
      find_(new FindBar(this)) {
  setObjectName(QStringLiteral("viewer"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (!title.isEmpty()) setWindowTitle(title);

  // The listing's lines, each with its kind and time, for the filter and "go to time".
  qsizetype longest = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = listing_.find('\n', start);
    const std::size_t stop = end == std::string::npos ? listing_.size() : end;
    std::string_view piece(listing_.data() + start, stop - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    const auto time = actions::line_hundredths(piece);
    lines_.push_back(Line{static_cast<qsizetype>(start), static_cast<qsizetype>(piece.size()),
                          actions::classify_line(piece), time ? static_cast<std::int64_t>(*time) : -1});
    longest = std::max(longest, static_cast<qsizetype>(piece.size()) + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }

  text_->setFont(fixed_font());
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->document()->setUndoRedoEnabled(false);
  text_->setReadOnly(true);
  // Read-only text still takes the keyboard: arrows, pages, Ctrl+Home and Ctrl+End.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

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
    highlight_visible();
    text_->setFocus();
  });
  connect(text_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { highlight_visible(); });

  auto* bottom = new QFrame(this);
  auto* bottom_layout = new QHBoxLayout(bottom);
  bottom_layout->setContentsMargins(4, 4, 4, 4);
  bottom_layout->addStretch(1);
  bottom_layout->addWidget(done_);
  bottom_layout->addStretch(1);
  done_->setParent(bottom);
  done_->setAutoDefault(true);  // Return on "Done" closes, as in a dialog
  connect(done_, &QPushButton::clicked, this, &QWidget::close);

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
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { find_->open(); });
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
  const QFontMetrics metrics(text_->font());
  const int needed =
      metrics.horizontalAdvance(QLatin1Char('0')) * static_cast<int>(std::min<qsizetype>(longest, 4000)) +
      2 * text_->frameWidth() + 2 * static_cast<int>(text_->document()->documentMargin()) +
      text_->verticalScrollBar()->sizeHint().width() + 8;
  const QScreen* where = parent != nullptr ? parent->screen() : screen();
  const int room = where != nullptr ? where->availableGeometry().width() : needed;
  const int height = where != nullptr ? std::min(kDefaultHeight, where->availableGeometry().height()) : kDefaultHeight;
  resize(std::min(std::max(kDefaultWidth, needed), room), height);
  text_->setFocus();
}

void ViewerWindow::rebuild() {
  // Keep the line the cursor was on (or the next one still shown) in view.
  std::size_t keep = 0;
  if (!shown_lines_.empty()) {
    const int block = text_->textCursor().blockNumber();
    if (block >= 0 && static_cast<std::size_t>(block) < shown_lines_.size())
      keep = shown_lines_[static_cast<std::size_t>(block)];
  }
  std::array<bool, actions::kLineKinds> wanted{};
  for (std::size_t k = 0; k < wanted.size(); ++k) wanted[k] = toggles_[k] == nullptr || toggles_[k]->isChecked();

  shown_lines_.clear();
  shown_.clear();
  shown_.reserve(static_cast<qsizetype>(listing_.size() + lines_.size() * 2));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    // The empty piece after the last line end is the viewer's own closing blank line.
    const bool closing = i + 1 == lines_.size() && line.length == 0;
    if (!closing && !wanted[static_cast<std::size_t>(line.kind)]) continue;
    shown_lines_.push_back(i);
    shown_ += QLatin1String(listing_.data() + line.start, line.length);
    shown_ += QStringLiteral(" \n");
  }
  text_->setPlainText(shown_);

  const auto at = std::lower_bound(shown_lines_.begin(), shown_lines_.end(), keep);
  if (at != shown_lines_.end() && keep != 0) {
    QTextCursor cursor(text_->document()->findBlockByNumber(static_cast<int>(at - shown_lines_.begin())));
    text_->setTextCursor(cursor);
    text_->centerCursor();
  }
  search_changed();
}

void ViewerWindow::search_changed() {
  const QString needle = find_->field()->text();
  match_count_ = needle.isEmpty() ? 0 : QStringView(shown_).count(needle, find_->sensitivity());
  if (needle.isEmpty()) {
    find_->set_count_text(QString());
  } else if (match_count_ == 0) {
    find_->set_count_text(QStringLiteral("No matches"));
  } else {
    find_->set_count_text(match_count_ == 1 ? QStringLiteral("1 match")
                                            : QStringLiteral("%1 matches").arg(match_count_));
  }
  highlight_visible();
}

bool ViewerWindow::find_next() {
  const QTextCursor cursor = text_->textCursor();
  return find_from(cursor.hasSelection() ? cursor.selectionEnd() : cursor.position(), true);
}

bool ViewerWindow::find_previous() {
  const QTextCursor cursor = text_->textCursor();
  return find_from((cursor.hasSelection() ? cursor.selectionStart() : cursor.position()) - 1, false);
}

bool ViewerWindow::find_from(qsizetype from, bool forward) {
  const QString needle = find_->field()->text();
  if (needle.isEmpty() || match_count_ == 0) return false;
  const Qt::CaseSensitivity cs = find_->sensitivity();
  qsizetype at = -1;
  if (forward) {
    at = shown_.indexOf(needle, std::max<qsizetype>(from, 0), cs);
    if (at < 0) at = shown_.indexOf(needle, 0, cs);  // wrap round to the top
  } else {
    at = from >= 0 ? shown_.lastIndexOf(needle, from, cs) : -1;
    if (at < 0) at = shown_.lastIndexOf(needle, -1, cs);  // wrap round to the end
  }
  if (at < 0) return false;
  select_match(at);
  return true;
}

void ViewerWindow::select_match(qsizetype position) {
  const qsizetype length = find_->field()->text().size();
  QTextCursor cursor(text_->document());
  cursor.setPosition(static_cast<int>(position));
  cursor.setPosition(static_cast<int>(position + length), QTextCursor::KeepAnchor);
  text_->setTextCursor(cursor);
  text_->centerCursor();
  const qsizetype index = QStringView(shown_).left(position).count(find_->field()->text(), find_->sensitivity()) + 1;
  find_->set_count_text(QStringLiteral("%1 of %2").arg(index).arg(match_count_));
  highlight_visible();
}

void ViewerWindow::highlight_visible() {
  QList<QTextEdit::ExtraSelection> marks;
  const QString needle = find_->field()->text();
  if (find_->isVisible() && !needle.isEmpty() && match_count_ > 0) {
    // Only the lines on screen are marked, so a listing of a million lines stays quick.
    const QRect area = text_->viewport()->rect();
    const QTextBlock first = text_->cursorForPosition(area.topLeft()).block();
    const QTextBlock last = text_->cursorForPosition(area.bottomLeft()).block();
    const qsizetype from = first.position();
    const qsizetype to = last.position() + last.length();
    QTextCharFormat format;
    format.setBackground(QColor(255, 230, 120));
    const Qt::CaseSensitivity cs = find_->sensitivity();
    for (qsizetype at = shown_.indexOf(needle, from, cs); at >= 0 && at < to;
         at = shown_.indexOf(needle, at + needle.size(), cs)) {
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(text_->document());
      mark.cursor.setPosition(static_cast<int>(at));
      mark.cursor.setPosition(static_cast<int>(at + needle.size()), QTextCursor::KeepAnchor);
      mark.format = format;
      marks.append(mark);
    }
  }
  text_->setExtraSelections(marks);
}

bool ViewerWindow::go_to_time(const QString& text) {
  const auto wanted = actions::parse_time_text(text.toStdString());
  if (!wanted) return false;
  for (std::size_t i = 0; i < shown_lines_.size(); ++i) {
    const Line& line = lines_[shown_lines_[i]];
    if (line.hundredths < 0 || static_cast<std::uint64_t>(line.hundredths) < *wanted) continue;
    // The line is brought to the top of the view: first past it, then back.
    QTextCursor cursor(text_->document()->findBlockByNumber(static_cast<int>(i)));
    text_->moveCursor(QTextCursor::End);
    text_->setTextCursor(cursor);
    text_->ensureCursorVisible();
    return true;
  }
  return false;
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
  QString line = text_->textCursor().block().text();
  if (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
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
  if (event->isAccepted()) emit closed();
}

void show_viewer(QWidget* root, std::string_view listing, const QString& title) {
  ViewerWindow viewer(root, listing, title);
  QEventLoop loop;
  QObject::connect(&viewer, &ViewerWindow::closed, &loop, &QEventLoop::quit);
  viewer.show();
  viewer.raise();
  viewer.activateWindow();
  loop.exec();
  viewer.hide();
}

}  // namespace pravex::gui
