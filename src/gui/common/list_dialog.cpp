#include "gui/common/list_dialog.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/fixed_geometry.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/return_key.hpp"

namespace pravex::gui {

CharWidthList::CharWidthList(int width_chars, QWidget* parent) : QListWidget(parent), width_chars_(width_chars) {}

QSize CharWidthList::sizeHint() const {
  QSize hint = QListWidget::sizeHint();
  const int text = fontMetrics().horizontalAdvance(QLatin1Char('0')) * width_chars_;
  hint.setWidth(text + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 4);
  return hint;
}

void CharWidthList::keyboardSearch(const QString& search) {
  if (search.isEmpty()) return;
  // A pause longer than the platform's typing interval starts a new search.
  if (!since_typed_.isValid() || since_typed_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
  since_typed_.restart();
  typed_ += search;
  for (int row = 0; row < count(); ++row) {
    if (!(item(row)->flags() & Qt::ItemIsEnabled)) continue;
    const QString line = item(row)->text();
    const QString key = search_key_ ? search_key_(line) : line;
    if (key.startsWith(typed_, Qt::CaseInsensitive)) {
      setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      scrollToItem(item(row));
      return;
    }
  }
}

QModelIndex CharWidthList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex to = QListWidget::moveCursor(action, modifiers);
  if (!to.isValid() || (model()->flags(to) & Qt::ItemIsEnabled)) return to;
  // Going down, the nearest line above; going up, the nearest below.
  const bool down =
      action == MoveDown || action == MoveEnd || action == MovePageDown || action == MoveNext || action == MoveRight;
  for (int row = to.row(); row >= 0 && row < count(); row += down ? -1 : 1)
    if (item(row)->flags() & Qt::ItemIsEnabled) return model()->index(row, 0);
  return currentIndex();
}

QString after_first_word(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && line[i].isSpace()) ++i;
  while (i < line.size() && !line[i].isSpace()) ++i;
  while (i < line.size() && line[i].isSpace()) ++i;
  return line.mid(i);
}

namespace {

// Every line as wide as the widest.  With uniform item sizes the view takes one line's
// size for all of them (Qt samples one, not the longest), which cut the longer lines with
// "..." and left nothing to scroll to; with this the list scrolls sideways instead.
class WholeLineDelegate : public QStyledItemDelegate {
 public:
  WholeLineDelegate(int width, QObject* parent) : QStyledItemDelegate(parent), width_(width) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    hint.setWidth(std::max(hint.width(), width_));
    return hint;
  }

 private:
  int width_;
};

void show_whole_lines(QListWidget* list) {
  list->setTextElideMode(Qt::ElideNone);
  if (list->count() == 0) return;
  const QFontMetrics metrics(list->font());
  // In a font whose printable ASCII characters are all equally wide (the fixed fonts of the
  // lists) the longest such line is the widest of them, so long lists are not measured
  // line by line; a line with other characters is measured on its own.
  const bool equal = has_equal_advances(list->font());
  int widest = 0;
  qsizetype longest_plain = -1;
  for (int row = 0; row < list->count(); ++row) {
    const QString text = list->item(row)->text();
    const bool plain = equal && std::all_of(text.begin(), text.end(),
                                            [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (!plain) {
      widest = std::max(widest, metrics.horizontalAdvance(text));
    } else if (longest_plain < 0 || text.size() > list->item(static_cast<int>(longest_plain))->text().size()) {
      longest_plain = row;
    }
  }
  if (longest_plain >= 0)
    widest = std::max(widest, metrics.horizontalAdvance(list->item(static_cast<int>(longest_plain))->text()));
  // The margins the style puts around a line's text, as measured on the first line.
  const QModelIndex first = list->model()->index(0, 0);
  const int margins =
      std::max(0, list->sizeHintForIndex(first).width() - metrics.horizontalAdvance(list->item(0)->text()));
  list->setItemDelegate(new WholeLineDelegate(widest + margins, list));
}

QString button_style(const QString& background) {
  return QStringLiteral("QPushButton { background-color: %1; padding: 4px 12px; }").arg(background);
}

}  // namespace

ListDialog::ListDialog(QWidget* parent, const ListDialogSetup& setup, const QStringList& lines)
    : QDialog(parent), default_button_(setup.default_button), geometry_(setup.geometry) {
  setWindowTitle(setup.title);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(setup.list_margin, setup.list_margin, setup.list_margin, setup.list_margin);

  list_ = new CharWidthList(setup.width_chars, this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAccessibleName(setup.title);
  list_->setUniformItemSizes(true);  // lets long lists lay out without measuring every line
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (setup.font) list_->setFont(*setup.font);
  list_->addItems(lines);
  for (const QString& line : setup.unavailable) {
    auto* item = new QListWidgetItem(line, list_);
    item->setFlags(Qt::NoItemFlags);
    item->setToolTip(line);
  }
  show_whole_lines(list_);
  if (setup.search_key) list_->setSearchKey(setup.search_key);
  if (setup.select_first && !lines.isEmpty()) list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  layout->addWidget(list_, 1);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (std::size_t i = 0; i < setup.buttons.size(); ++i) {
    const ListDialogButton& b = setup.buttons[i];
    auto* button = new QPushButton(b.name, this);
    button->setObjectName(b.name);
    // Return is handled by the dialog itself, so no button may take it over.
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!b.background.isEmpty()) {
      QPalette palette = button->palette();
      palette.setColor(QPalette::Button, QColor(b.background));
      button->setPalette(palette);
      button->setStyleSheet(button_style(b.background));
    }
    const QString name = b.name;
    connect(button, &QPushButton::clicked, this, [this, name] { finish(name); });
    row->addWidget(button);
    row->addStretch(1);
    buttons_.push_back(button);
  }
  layout->addLayout(row);

  if (setup.double_click) {
    const QString name = *setup.double_click;
    connect(list_, &QListWidget::itemDoubleClicked, this, [this, name](QListWidgetItem* item) {
      if (item != nullptr) list_->setCurrentItem(item);
      finish(name);
    });
  }
  list_->setFocus();

  if (!geometry_.isEmpty()) {
    if (setup.freeze) {
      hold_geometry(this, geometry_);
    } else {
      apply_geometry(this, geometry_);
    }
  }
}

void ListDialog::preselect(int row) {
  list_->clearSelection();
  if (row < 0 || row >= list_->count()) return;
  list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtCenter);
}

void ListDialog::activate() {
  finished_ = false;
  list_->setFocus();
  exec();
}

QPushButton* ListDialog::button(const QString& name) const {
  for (QPushButton* b : buttons_) {
    if (b->text() == name) return b;
  }
  return nullptr;
}

void ListDialog::finish(const std::optional<QString>& button) {
  if (finished_) return;
  finished_ = true;
  ended_with_ = button;
  selected_rows_.clear();
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) selected_rows_.push_back(index.row());
  done(button ? QDialog::Accepted : QDialog::Rejected);
}

void ListDialog::closeEvent(QCloseEvent* event) {
  finish(std::nullopt);
  event->accept();
}

void ListDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QPushButton* fallback = nullptr;
      if (default_button_ && *default_button_ >= 0 && static_cast<std::size_t>(*default_button_) < buttons_.size())
        fallback = buttons_[static_cast<std::size_t>(*default_button_)];
      press_default(fallback);
      event->accept();
      return;
    }
    case Qt::Key_Escape:
      // Escape closes the window, as the close box does.
      finish(std::nullopt);
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace pravex::gui
