#pragma once
// The fixed-geometry rule: a window held at a geometry text is put back at once whenever
// it is moved or resized so that its geometry differs (the main menu, frozen selection
// windows).  The hold is an event filter owned by the window; holding again replaces it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "gui/common/geometry.hpp"

namespace pravex::gui {

class GeometryHold : public QObject {
  Q_OBJECT
 public:
  GeometryHold(QWidget* window, const WindowGeometry& geometry);

  const WindowGeometry& geometry() const { return geometry_; }
  // While off, the window moves freely (a selection window's freeze option).
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  // How often the window was put back (tests, diagnostics).
  int restores() const { return restores_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void restore();

  QPointer<QWidget> window_;
  WindowGeometry geometry_;
  bool enabled_ = true;
  bool restoring_ = false;
  bool pending_ = false;
  int restores_ = 0;
};

// Places `window` at the geometry text and holds it there.  Nothing (and the window left
// alone) when the text is not a geometry.
GeometryHold* hold_geometry(QWidget* window, QStringView text);
// The hold set on `window`, if any.
GeometryHold* geometry_hold(QWidget* window);
void release_geometry(QWidget* window);

}  // namespace pravex::gui
