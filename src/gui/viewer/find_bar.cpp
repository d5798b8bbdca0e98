/*
 * Builds the bar's field and buttons, turns typing, clicks and Return into signals, and switches
 * between one row and two as the width changes. The buttons, "Match case" and the count sit
 * together in controls_, so arrange() can move them as one between field_row_ and rows_. It runs
 * at construction and on a resize, with one_row_ recording where controls_ is now.
 */
#include "gui/viewer/find_bar.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

#include "gui/common/flow_layout.hpp"

namespace pravex::gui {

namespace {

// Room for a search of a few words ("eyes closed", "Threshold") at any font.
constexpr int kFieldCharacters = 18;

}  // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent),
      field_(new QLineEdit(this)),
      case_(new QCheckBox(QStringLiteral("Match case"), this)),
      previous_(new QPushButton(QStringLiteral("Previous"), this)),
      next_(new QPushButton(QStringLiteral("Next"), this)),
      count_(new QLabel(this)) {
  setObjectName(QStringLiteral("find_bar"));
  field_->setObjectName(QStringLiteral("find_field"));
  field_->setPlaceholderText(QStringLiteral("Find"));
  field_->setAccessibleName(QStringLiteral("Find"));
  field_->setClearButtonEnabled(true);
  // Room for seven digits on both sides, so that the count growing within them doesn't push its
  // neighbours about.
  count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("0000000 of 0000000")));
  // In a dialog an auto-default button would also answer Return, which the field already turns
  // into next().
  previous_->setAutoDefault(false);
  next_->setAutoDefault(false);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("x"));
  close->setToolTip(QStringLiteral("Close the find bar (Escape)"));
  close->setAccessibleName(QStringLiteral("Close the find bar"));
  previous_->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
  next_->setToolTip(QStringLiteral("Next match (F3, Return)"));

  field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * kFieldCharacters);
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(4, 2, 4, 2);
  rows_->setSpacing(2);
  field_row_ = new QHBoxLayout;
  field_row_->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Find:"), this);
  label->setBuddy(field_);
  field_row_->addWidget(label);
  field_row_->addWidget(field_, 1);
  rows_->addLayout(field_row_);
  controls_ = new QWidget(this);
  controls_->setObjectName(QStringLiteral("find_controls"));
  auto* flow = new FlowLayout(controls_);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : {static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_), static_cast<QWidget*>(case_),
                     static_cast<QWidget*>(count_), static_cast<QWidget*>(close)})
    flow->addWidget(w);
  rows_->addWidget(controls_);
  setTabOrder(field_, previous_);
  setTabOrder(previous_, next_);
  setTabOrder(next_, case_);
  setTabOrder(case_, close);
  arrange();

  connect(field_, &QLineEdit::textChanged, this, &FindBar::changed);
  connect(case_, &QCheckBox::toggled, this, &FindBar::changed);
  connect(field_, &QLineEdit::returnPressed, this, &FindBar::next);
  connect(next_, &QPushButton::clicked, this, &FindBar::next);
  connect(previous_, &QPushButton::clicked, this, &FindBar::previous);
  connect(close, &QToolButton::clicked, this, [this] {
    hide();
    emit closed();
  });
}

void FindBar::open() {
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

// Counts the field at its minimum, not its present width, so the answer doesn't depend on how the
// bar is laid out now. Item 0 of field_row_ must stay the label.
int FindBar::one_row_width() const {
  const QMargins m = rows_->contentsMargins();
  const int gap = std::max(0, field_row_->spacing());
  int width = m.left() + m.right() + field_row_->itemAt(0)->sizeHint().width() + gap + field_->minimumWidth();
  return width + gap + controls_->layout()->sizeHint().width();
}

// Returns at once while the answer is unchanged, so an ordinary resize doesn't rebuild the
// layouts. Otherwise controls_ is taken out of both; the layout not holding it ignores the call.
void FindBar::arrange() {
  const bool one = width() >= one_row_width();
  if (one == one_row_) return;
  one_row_ = one;
  rows_->removeWidget(controls_);
  field_row_->removeWidget(controls_);
  if (one)
    field_row_->addWidget(controls_);
  else
    rows_->addWidget(controls_);
}

void FindBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// The field's minimum is in pixels of its font, so a new font needs it again: 18 characters
// averaging 8 pixels take 144, averaging 10 take 180.
void FindBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange)
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * kFieldCharacters);
  QWidget::changeEvent(event);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // Escape in the bar closes the bar only, not the viewer.
  if (event->key() == Qt::Key_Escape) {
    hide();
    emit closed();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace pravex::gui
