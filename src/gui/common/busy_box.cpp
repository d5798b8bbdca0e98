/*
 * Builds a modal window over another one and forces it onto the screen, although the caller's work
 * is about to block the event loop. A status change is drawn by the same means, a repaint and one
 * pass over pending events. Both passes leave user input queued, so no click is handled in the
 * middle of the work.
 */
#include "gui/common/busy_box.hpp"

#include <QApplication>
#include <QFont>
#include <QVBoxLayout>

namespace pravex::gui {

BusyBox::BusyBox(QWidget* over, const QString& text)
    : QWidget(over ? over->window() : nullptr, Qt::Window),
      message_(new QLabel(text, this)),
      status_(new QLabel(QString(), this)) {
  setWindowTitle(QStringLiteral("Busy..."));
  // Closing only hides the window; the object belongs to the caller, who may keep it on the stack.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Modality has to be set before the window is shown to take effect.
  setWindowModality(Qt::ApplicationModal);

  QFont font(QStringLiteral("Helvetica"));
  font.setPointSize(32);
  message_->setFont(font);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  status_->setObjectName(QStringLiteral("status"));
  status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The padding is a layout margin: a label's own contents margins are reset when the
  // style polishes it inside a layout.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  padding_ = new QVBoxLayout();
  padding_->setContentsMargins(100, 100, 100, 100);
  padding_->addWidget(message_);
  layout->addLayout(padding_, 1);
  layout->addWidget(status_, 0);

  if (over) {
    const QWidget* w = over->window();
    resize(w->size());
    move(w->pos());
  }
  show();
  raise();
  activateWindow();
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyBox::~BusyBox() = default;

void BusyBox::set_status(const QString& text) {
  status_->setText(text);
  status_->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace pravex::gui
