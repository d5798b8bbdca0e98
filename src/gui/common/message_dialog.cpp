/*
 * Builds a modal dialog from an optional text and a row or column of buttons, and reports which
 * button ended it. A click stores the button's index in chosen_ and accepts, which ends the exec()
 * inside run(); chosen_text then turns that index into the button's label. show_message puts up
 * plain notices through QMessageBox instead.
 */
#include "gui/common/message_dialog.hpp"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include "gui/common/return_key.hpp"

namespace pravex::gui {

MessageDialog::MessageDialog(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
                             ButtonSide side, int default_button)
    : QDialog(parent), default_index_(default_button) {
  setWindowTitle(title);
  setModal(true);

  const bool vertical_buttons = side == ButtonSide::left || side == ButtonSide::right;
  auto* outer = new QBoxLayout(vertical_buttons ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  auto* button_box = new QBoxLayout(vertical_buttons ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);

  if (!text.isEmpty()) {
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
  }

  // Stretch at both ends keeps the buttons together in the middle; a horizontal row gets its pair
  // after the loop.
  if (vertical_buttons) button_box->addStretch(1);
  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = new QPushButton(buttons[i], this);
    // Return is the dialog's own (keyPressEvent): Qt's auto-default would make the first
    // button the default of a dialog that has none.
    b->setAutoDefault(false);
    if (i == default_button) b->setDefault(true);
    connect(b, &QPushButton::clicked, this, [this, i] {
      chosen_ = i;
      accept();
    });
    buttons_.append(b);
    button_box->addWidget(b);
  }
  if (vertical_buttons) button_box->addStretch(1);
  if (!vertical_buttons) {
    button_box->insertStretch(0, 1);
    button_box->addStretch(1);
  }

  const bool buttons_first = side == ButtonSide::left || side == ButtonSide::top;
  if (buttons_first) outer->addLayout(button_box);
  if (label_) {
    outer->addWidget(label_, 1);
  } else {
    // Without a label this stretch takes the free space and holds the buttons at their side.
    outer->addStretch(1);
  }
  if (!buttons_first) outer->addLayout(button_box);

  // Without a default button no button starts with the focus either: Return then does
  // nothing until the user has tabbed to a button.
  if (auto* d = buttons_.value(default_button)) {
    d->setFocus();
  } else {
    setFocus();
  }
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
  // Handled before QDialog sees the key. value() yields null for an index outside the list, such
  // as -1, so press_default then gets no button.
  if (is_return_key(*event)) {
    press_default(buttons_.value(default_index_));
    event->accept();
    return;
  }
  // A plain Escape is swallowed while escape_closes_ is false; otherwise QDialog's handler rejects
  // the dialog and chosen_ stays -1.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !escape_closes_) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

int MessageDialog::run() {
  // Cleared first, so that a second run closed without a click does not return the earlier choice.
  chosen_ = -1;
  exec();
  return chosen_;
}

QString MessageDialog::chosen_text() const {
  auto* b = buttons_.value(chosen_);
  return b ? b->text() : QString();
}

void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == MessageKind::warning) icon = QMessageBox::Warning;
  if (kind == MessageKind::error) icon = QMessageBox::Critical;
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace pravex::gui
