#include "gui/review/window_parts.hpp"

#include <QBoxLayout>
#include <QSplitter>

namespace pravex::gui {

namespace {

// The box layout that holds `widget` itself, searched from its parent's layout down.
QBoxLayout* layout_holding(QLayout* layout, QWidget* widget) {
  if (layout == nullptr) return nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(widget) >= 0) return box;
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* found = layout_holding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

QBoxLayout* layout_holding(QWidget* widget) {
  return widget->parentWidget() ? layout_holding(widget->parentWidget()->layout(), widget) : nullptr;
}

}  // namespace

void place_on_bar(ReviewWindow* window, QWidget* control) {
  if (QBoxLayout* bar = layout_holding(window->auto_button()))
    bar->insertWidget(bar->indexOf(window->auto_button()) + 1, control);
}

void place_beside_traces(ReviewWindow* window, QWidget* panel) {
  if (auto* split = window->findChild<QSplitter*>(QStringLiteral("split"))) {
    split->insertWidget(1, panel);
    split->setStretchFactor(1, 1);
  }
}

void place_under_overview(ReviewWindow* window, QWidget* strip) {
  if (QBoxLayout* column = layout_holding(window->overview()))
    column->insertWidget(column->indexOf(window->overview()) + 1, strip);
}

}  // namespace pravex::gui
