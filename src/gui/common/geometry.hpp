#pragma once
// Window geometry texts "WxH+X+Y" (optionally led by "="), as the suite's windows are
// placed: the size is the size of the window's content, the position that of its outer
// top-left corner.  Either part may be left out ("800x600", "+0+25").

#include <QSize>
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

// The suite's fixed sizes are pixels at Qt's usual 9 point font.  At a larger font they
// grow in proportion (never shrink), so a fixed size holds the larger text instead of
// cutting it: 600 pixels at 16 points are 1067.
inline constexpr double kReferencePointSize = 9.0;
// The widget's font size over the reference, at least 1 (the application font for null).
double font_scale(const QWidget* widget);
int font_scaled(const QWidget* widget, int pixels);
// A fixed window size grown with the font but kept within the available area of the
// widget's screen, and never below the size as given.
QSize font_scaled_area(const QWidget* widget, QSize pixels);

// A top-level window's first size and place: `wanted` kept within the available area of
// its screen (with room for the title bar and border a window manager adds) and centred
// there, so no part of it opens off the screen.
void place_on_screen(QWidget* window, QSize wanted);

// "%dx%d+0+%d" for a selection window under the root: maxw by maxh - 90 at `top`, the
// size grown with the font as font_scaled_area does.
QString selection_geometry_text(const QWidget* root, int top);

}  // namespace pravex::gui
