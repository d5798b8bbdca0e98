#include "gui/viewer/find_bar.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace pravex::gui {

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
  count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("0000000 of 0000000")));
  previous_->setAutoDefault(false);
  next_->setAutoDefault(false);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("x"));
  close->setToolTip(QStringLiteral("Close the find bar (Escape)"));
  close->setAccessibleName(QStringLiteral("Close the find bar"));
  previous_->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
  next_->setToolTip(QStringLiteral("Next match (F3, Return)"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(new QLabel(QStringLiteral("Find:"), this));
  row->addWidget(field_, 1);
  row->addWidget(previous_);
  row->addWidget(next_);
  row->addWidget(case_);
  row->addWidget(count_);
  row->addWidget(close);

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
