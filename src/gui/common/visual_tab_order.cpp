#include "gui/common/visual_tab_order.hpp"

#include <QSplitter>
#include <algorithm>
#include <vector>

namespace pravex::gui {

namespace {

struct Placed {
  QWidget* widget;
  std::vector<int> panes;  // index in each enclosing splitter, outermost first
  QRect box;               // in the window's coordinates
};

std::vector<int> panes_of(QWidget* w, QWidget* window) {
  std::vector<int> panes;
  for (QWidget* child = w; child != nullptr && child != window; child = child->parentWidget())
    if (auto* split = qobject_cast<QSplitter*>(child->parentWidget()))
      panes.insert(panes.begin(), split->indexOf(child));
  return panes;
}

bool same_row(const QRect& a, const QRect& b) {
  // Overlapping by half the lower one's height: side by side, not one under the other.
  const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return overlap * 2 >= std::min(a.height(), b.height());
}

}  // namespace

QList<QWidget*> visual_tab_chain(QWidget* window) {
  std::vector<Placed> placed;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (w->focusProxy() != nullptr) continue;  // the proxy stands in its place
    placed.push_back({w, panes_of(w, window), QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.panes != b.panes) return a.panes < b.panes;
    return a.box.top() < b.box.top();
  });
  // Within a pane: rows from the top, each from the left.
  QList<QWidget*> chain;
  for (std::size_t i = 0; i < placed.size();) {
    std::size_t end = i + 1;
    while (end < placed.size() && placed[end].panes == placed[i].panes && same_row(placed[end].box, placed[i].box))
      ++end;
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(i), placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Placed& a, const Placed& b) { return a.box.left() < b.box.left(); });
    for (std::size_t k = i; k < end; ++k) chain.append(placed[k].widget);
    i = end;
  }
  return chain;
}

void follow_visual_tab_order(QWidget* window) {
  const QList<QWidget*> chain = visual_tab_chain(window);
  for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace pravex::gui
