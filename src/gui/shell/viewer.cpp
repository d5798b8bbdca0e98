#include "gui/shell/viewer.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "gui/common/fonts.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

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
    : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this)), done_(new QPushButton(QStringLiteral("Done"))) {
  setObjectName(QStringLiteral("viewer"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (!title.isEmpty()) setWindowTitle(title);
  text_->setFont(fixed_font());
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setPlainText(viewer_text(listing));
  text_->setReadOnly(true);

  auto* bottom = new QFrame(this);
  auto* bottom_layout = new QHBoxLayout(bottom);
  bottom_layout->setContentsMargins(4, 4, 4, 4);
  bottom_layout->addStretch(1);
  bottom_layout->addWidget(done_);
  bottom_layout->addStretch(1);
  done_->setParent(bottom);
  connect(done_, &QPushButton::clicked, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(text_, 1);
  layout->addWidget(bottom, 0);
  resize(760, 540);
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
