/*
 * Places extra widgets into a review window from outside it. The splitter and the tools row are
 * found by object name, and the column is found by searching the layouts for the one that holds
 * the overview. The tools row is made by the first call that needs it, and later calls find it
 * again by its name.
 */
#include "gui/review/window_parts.hpp"

#include <QBoxLayout>
#include <QSplitter>

namespace pravex::gui {

namespace {

// The box layout that holds `widget` itself, searched from its parent's layout down.
QBoxLayout* layout_holding(QLayout* layout, QWidget* widget) {
  if (layout == nullptr) return nullptr;
  // indexOf sees only a layout's direct items, so nested layouts need the recursion below. An item
  // that holds a widget gives a null layout there, which the first test turns away.
  if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(widget) >= 0) return box;
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* found = layout_holding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

QBoxLayout* layout_holding(QWidget* widget) {
  return widget->parentWidget() ? layout_holding(widget->parentWidget()->layout(), widget) : nullptr;
}

}  // namespace

void place_beside_traces(ReviewWindow* window, QWidget* panel) {
  if (auto* split = window->findChild<QSplitter*>(QStringLiteral("split"))) {
    split->insertWidget(1, panel);
    split->setStretchFactor(1, 1);
  }
}

void place_under_overview(ReviewWindow* window, QWidget* strip) {
  // Directly after the overview each time, so a strip placed later stands above the earlier ones
  // and above the tools row.
  if (QBoxLayout* column = layout_holding(window->overview()))
    column->insertWidget(column->indexOf(window->overview()) + 1, strip);
}

void place_on_tools_row(ReviewWindow* window, QWidget* control, int stretch) {
  auto* row = window->findChild<QWidget*>(QStringLiteral("review_tools"));
  if (row == nullptr) {
    QBoxLayout* column = layout_holding(window->overview());
    if (column == nullptr) return;
    row = new QWidget;
    row->setObjectName(QStringLiteral("review_tools"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    // Under the overview and any strip placed there before.
    int at = column->indexOf(window->overview()) + 1;
    // Steps only over widgets whose names begin with "spectrogram": with the overview at 2 and two
    // such strips at 3 and 4, the row goes in at 5.
    while (at < column->count() && column->itemAt(at)->widget() != nullptr &&
           column->itemAt(at)->widget()->objectName().startsWith(QStringLiteral("spectrogram")))
      ++at;
    column->insertWidget(at, row);
  }
  // The cast relies on the row having a box layout, as the one made above has.
  static_cast<QBoxLayout*>(row->layout())->addWidget(control, stretch);
}

}  // namespace pravex::gui
