/*
 * Gives charts a common window: a plot above a read-out line, with a cursor that moves over
 * numbered items by keyboard or double-click. A derived chart supplies the items through
 * item_count, item_x, item_text and item_at, and calls finish() once its plot is filled. Each
 * selection goes through select(), which moves the cursor, redraws and announces the text to the
 * read-out and to screen readers. Saving works on the plot alone and needs no window on the
 * screen.
 */
#include "gui/charts/chart_window.hpp"

#include <qcustomplot.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/paths.hpp"
#include "gui/charts/chart_accessible.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/save_picture.hpp"
#include "gui/common/screen_fit.hpp"

namespace pravex::gui::charts {

ChartWindow::ChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), plot_(new QCustomPlot(this)), readout_(new ReadoutLabel(this)) {
  install_chart_accessibility();
  // The chart commands keep these windows as local variables, so closing one must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  plot_->setFocusPolicy(Qt::StrongFocus);
  plot_->setMouseTracking(true);
  readout_->setObjectName(QStringLiteral("readout"));
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long hint or value wraps at a large font instead of widening the window off the screen.
  readout_->setWordWrap(true);
  readout_->setAccessibleName(QStringLiteral("Selected value"));
  // Legends, axes and panels have least sizes that a large font on a small screen can make
  // larger than the screen: the window then scrolls.
  column_ = new QVBoxLayout(scrolled_body(this));
  column_->setContentsMargins(4, 4, 4, 4);
  column_->addWidget(plot_, 1);
  column_->addWidget(readout_, 0);
  resize(kPictureWidth, kPictureHeight);

  connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
    const QString text = hover_text(event->position());
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(event->globalPosition().toPoint(), tooltip_lines(text), plot_);
  });
  // The item is selected first, so the cursor and the read-out already show it when a listener
  // opens something over this window.
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
    if (const auto index = item_at(event->position())) {
      select(*index);
      emit activated(*index);
    }
  });
}

// Without an override no place belongs to an item, and double-clicks do nothing.
std::optional<int> ChartWindow::item_at(QPointF) const { return std::nullopt; }

// The row is made with the first button, so a chart without buttons loses no height. The stretch
// in front pushes the buttons to the right, in the order they are added.
QPushButton* ChartWindow::add_button(const QString& text, const QString& name, std::function<void()> clicked) {
  if (buttons_ == nullptr) {
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    column_->addWidget(buttons_, 0);
  }
  auto* button = new QPushButton(text, buttons_);
  button->setObjectName(name);
  // Outside a dialog a push button ignores Return unless this is set; the key would then reach
  // keyPressEvent below and activate the selected item instead of the button.
  button->setAutoDefault(true);
  static_cast<QHBoxLayout*>(buttons_->layout())->addWidget(button);
  connect(button, &QPushButton::clicked, this, std::move(clicked));
  return button;
}

// Has to run before the first select(), as it makes the cursor that place_cursor moves. The cursor
// stays hidden until something is selected.
void ChartWindow::finish(const QString& hint) {
  cursor_ = new QCPItemRect(plot_);
  cursor_->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
  cursor_->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
  cursor_->setPen(QPen(QColor(20, 20, 120), 2));
  cursor_->setBrush(QColor(20, 20, 120, 30));
  cursor_->setVisible(false);
  readout_->setText(hint);
  plot_->replot();
}

// Callers may step past either end: with five items, 5 becomes 4 and -1 becomes 0. An empty chart
// returns first, because std::clamp needs an upper bound not below the lower one.
void ChartWindow::select(int index) {
  const int count = item_count();
  if (count == 0) return;
  current_ = std::clamp(index, 0, count - 1);
  place_cursor(current_);
  plot_->replot();
  announce(item_text(current_));
}

// The cursor is one unit wide around the item: at x = 3 it covers 2.5 to 3.5.
void ChartWindow::place_cursor(int index) {
  const double x = item_x(index);
  cursor_->topLeft->setCoords(x - 0.5, 0);
  cursor_->bottomRight->setCoords(x + 0.5, 1);
  cursor_->setVisible(true);
}

QString ChartWindow::accessible_text() const {
  QStringList lines{plot_->accessibleName(), plot_->accessibleDescription()};
  // Before a selection the read-out holds the hint, which is no selected value.
  if (current_ >= 0) lines << QStringLiteral("Selected: ") + readout_->text();
  lines.removeAll(QString());
  return lines.join(QLatin1Char('\n'));
}

void ChartWindow::announce(const QString& text) {
  readout_->setText(text);
  readout_->setAccessibleDescription(text);
  // The read-out's name is its text: a screen reader speaks the new values at once.
  QAccessibleEvent named(readout_, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent plot_value(plot_, QAccessible::ValueChanged);
  QAccessible::updateAccessibility(&plot_value);
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
  // Is -1 for an empty chart, which select() turns away.
  const int last = item_count() - 1;
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      break;
    case Qt::Key_Left:
    case Qt::Key_Up:
      select(current_ < 0 ? 0 : current_ - 1);
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      select(current_ + 1);
      break;
    case Qt::Key_Home:
      select(0);
      break;
    case Qt::Key_End:
      select(last);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (current_ >= 0) emit activated(current_);
      break;
    default:
      QWidget::keyPressEvent(event);
      // Returns past the accept() below, so keys not used here can still reach a parent.
      return;
  }
  event->accept();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // wait_until_closed depends on this signal to end its loop; a refused close must not send it.
  if (event->isAccepted()) emit closed();
}

// Returns nothing on success and the cause otherwise. The drawing callback reports a painter that
// cannot begin or end as false, which save_picture is left to turn into an outcome.
std::optional<QString> save_chart(QCustomPlot* plot, const std::filesystem::path& out, int width, int height) {
  const PictureSetup picture{QSize(width, height), plot->accessibleName(), plot->accessibleDescription(), true};
  const common::Outcome saved = save_picture(out, picture, [&](QPaintDevice& device) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    int w = width, h = height;
    if (device.devType() != QInternal::Image) painter.setMode(QCPPainter::pmVectorized);
    if (dynamic_cast<QPdfWriter*>(&device) != nullptr) {
      // Laid out `width` pixels wide at the page's proportions, then scaled onto the page.
      const QRect page = painter.viewport();
      // On a PDF page the given height does not count. For a width of 1000 and a page of 2000 by
      // 1500 the height becomes 750 and the scale 2. The smaller of the two ratios is taken
      // because rounding the height can make them differ slightly.
      h = std::max(1, static_cast<int>(std::lround(double(width) * page.height() / std::max(1, page.width()))));
      const double scale = std::min(page.width() / double(w), page.height() / double(h));
      painter.scale(scale, scale);
    }
    plot->toPainter(&painter, w, h);
    return painter.end();
  });
  if (!saved) return QString::fromStdString(saved.message());
  return std::nullopt;
}

// Breaks at each "; " and then between words. With 10 columns "Reward rate 12" gives "Reward" and
// "  rate 12", since 6 + 1 + 4 is over 10. A word longer than the limit is kept whole on its line.
QString tooltip_lines(const QString& text, int columns) {
  QStringList lines;
  for (const QString& part : text.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
    QString line;
    for (const QString& word : part.split(QLatin1Char(' '))) {
      if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
        lines << line;
        line = QStringLiteral("  ");  // a wrapped part's later lines are indented
      } else if (!line.isEmpty() && line != QStringLiteral("  ")) {
        line += QLatin1Char(' ');
      }
      line += word;
    }
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

// A path that cannot be resolved is shown as it was given, so a message can still name it.
QString path_as_found(const std::filesystem::path& path) {
  const auto found = common::resolve_nocase(path);
  return QDir::toNativeSeparators(to_qstring(found ? *found : path));
}

}  // namespace pravex::gui::charts
