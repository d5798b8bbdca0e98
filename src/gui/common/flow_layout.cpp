/*
 * Lays items out from left to right in rows, wrapping at the right edge. One routine, arrange,
 * both measures and places, so the height given by heightForWidth and the rows set by setGeometry
 * come from the same arithmetic. Items that report themselves empty, such as hidden widgets, take
 * no space.
 */
#include "gui/common/flow_layout.hpp"

#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace pravex::gui {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

// QLayout leaves deleting the items to the subclass; the loop ends when takeAt returns null on an
// empty list.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::gap() const {
  if (spacing() >= 0) return spacing();
  const QWidget* owner = parentWidget();
  const int metric =
      owner != nullptr ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : -1;
  return metric >= 0 ? metric : 6;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  QSize least;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) least = least.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
    ++shown;
  }
  const QMargins m = contentsMargins();
  return {width + std::max(0, shown - 1) * gap() + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int space = gap();
  int y = area.y();
  QList<std::pair<QLayoutItem*, QSize>> row;
  int row_width = 0;
  int row_height = 0;
  // Items of one row share its middle, so a label lines up with the check boxes beside it.
  const auto finish_row = [&] {
    int x = area.x();
    if (place)
      for (const auto& [item, size] : row) {
        item->setGeometry(QRect(QPoint(x, y + (row_height - size.height()) / 2), size));
        x += size.width() + space;
      }
    if (!row.isEmpty()) y += row_height + space;
    row.clear();
    row_width = 0;
    row_height = 0;
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // An item gets no more than the row's width unless its minimum is wider, in which case it
    // sticks out rather than shrinking below that minimum.
    const QSize size =
        item->sizeHint().boundedTo(QSize(std::max(area.width(), item->minimumSize().width()), QWIDGETSIZE_MAX));
    // At width 200 and gap 6, items of 80 and 70 use 156; a third of 60 would need 222 and starts
    // a new row. The first item of a row is taken whatever its width, so no row is finished empty
    // here.
    if (!row.isEmpty() && row_width + space + size.width() > area.width()) finish_row();
    row_width += (row.isEmpty() ? 0 : space) + size.width();
    row_height = std::max(row_height, size.height());
    row.append({item, size});
  }
  finish_row();
  // Each finished row added a gap below itself; the last one is taken off, and with no rows there
  // is none to remove.
  const int used = y > area.y() ? y - space : y;
  return used - rect.y() + contentsMargins().bottom();
}

}  // namespace pravex::gui
