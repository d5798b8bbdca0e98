/*
 * Keeps the root's limits both as members and as dynamic properties, and finds them from a widget
 * by walking up its parents.
 */
#include "gui/common/root_window.hpp"

#include <QVariant>

namespace pravex::gui {

RootWindow::RootWindow(QWidget* parent) : QWidget(parent) {
  setProperty("maxw", maxw_);
  setProperty("maxh", maxh_);
}

void RootWindow::set_maxw(int value) {
  maxw_ = value;
  setProperty("maxw", value);
}

void RootWindow::set_maxh(int value) {
  maxh_ = value;
  setProperty("maxh", value);
}

namespace {

int root_attribute(const QWidget* widget, const char* name, int fallback) {
  // Starts at the widget itself; a value that does not convert to int is passed over, and a null
  // widget gives the fallback.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant value = w->property(name);
    bool ok = false;
    const int n = value.toInt(&ok);
    if (value.isValid() && ok) return n;
  }
  return fallback;
}

}  // namespace

int root_maxw(const QWidget* widget) { return root_attribute(widget, "maxw", kDefaultMaxW); }
int root_maxh(const QWidget* widget) { return root_attribute(widget, "maxh", kDefaultMaxH); }

}  // namespace pravex::gui
