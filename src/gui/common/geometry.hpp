#pragma once
// Window geometry texts "WxH+X+Y" (optionally led by "="), as the suite's windows are
// placed: the size is the size of the window's content, the position that of its outer
// top-left corner.  Either part may be left out ("800x600", "+0+25").

#include <QString>
#include <QStringView>
#include <optional>

class QWidget;

namespace pravex::gui {

struct WindowGeometry {
  bool has_size = false;
  int width = 0;
  int height = 0;
  bool has_position = false;
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// Nothing for text that is not a geometry.  Offsets must be written with "+" (a "+-5"
// offset is a negative position); sizes must be positive.
std::optional<WindowGeometry> parse_geometry(QStringView text);

// "%dx%d+%d+%d" of a full geometry; the parts present otherwise.
QString geometry_text(const WindowGeometry& geometry);

// The window's geometry now, in the same terms.
WindowGeometry current_geometry(const QWidget* window);
QString current_geometry_text(const QWidget* window);

// Places the window; parts missing from the geometry stay as they are.
void apply_geometry(QWidget* window, const WindowGeometry& geometry);
// False (and nothing changed) when the text is not a geometry.
bool apply_geometry(QWidget* window, QStringView text);

// True when the window stands where the geometry puts it (missing parts match anything).
bool matches_geometry(const QWidget* window, const WindowGeometry& geometry);

// "%dx%d+0+%d" for a selection window under the root: maxw by maxh - 90 at `top`.
QString selection_geometry_text(const QWidget* root, int top);

}  // namespace pravex::gui
