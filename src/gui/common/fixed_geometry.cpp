/*
 * The event filter notices when the window leaves its geometry and queues one restore, which
 * compares again before moving anything. The hold is a named direct child of the window: later
 * calls find it that way, and it is deleted with the window. A replacement releases the old hold
 * first, since the lookup expects a single child of that name.
 */
#include "gui/common/fixed_geometry.hpp"

#include <QEvent>
#include <QTimer>

namespace pravex::gui {

GeometryHold::GeometryHold(QWidget* window, const WindowGeometry& geometry)
    : QObject(window), window_(window), geometry_(geometry) {
  setObjectName(QStringLiteral("pravex_geometry_hold"));
  window->installEventFilter(this);
  apply_geometry(window, geometry_);
}

void GeometryHold::set_enabled(bool on) {
  enabled_ = on;
  if (on && window_) restore();
}

bool GeometryHold::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && enabled_ && !restoring_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    if (!matches_geometry(window_, geometry_) && !pending_) {
      // Put back from the event loop, not inside the move: a window manager that sends a
      // burst of configure events then sees one answer, and the filter never recurses.
      pending_ = true;
      // With the hold as context, the call is dropped if the hold is deleted first.
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        restore();
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

void GeometryHold::restore() {
  if (!window_ || matches_geometry(window_, geometry_)) return;
  // Placing the window can send move and resize events straight back into the filter; the flag
  // makes it ignore them.
  restoring_ = true;
  ++restores_;
  apply_geometry(window_, geometry_);
  restoring_ = false;
}

GeometryHold* geometry_hold(QWidget* window) {
  return window ? window->findChild<GeometryHold*>(QStringLiteral("pravex_geometry_hold"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void release_geometry(QWidget* window) {
  if (auto* hold = geometry_hold(window)) {
    window->removeEventFilter(hold);
    delete hold;
  }
}

GeometryHold* hold_geometry(QWidget* window, QStringView text) {
  auto g = parse_geometry(text);
  if (!g || window == nullptr) return nullptr;
  // Released only after the text has parsed, so a bad text leaves an earlier hold working.
  release_geometry(window);
  return new GeometryHold(window, *g);
}

}  // namespace pravex::gui
