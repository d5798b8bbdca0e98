#pragma once
// Window geometry texts "WxH+X+Y" (optionally led by "="), as the suite's windows are
// placed: the size is the size of the window's content, the position that of its outer
// top-left corner.  Either part may be left out ("800x600", "+0+25").

#include <QRect>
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

// The suite's fixed sizes are pixels for Qt's usual 9 point font on a 96 dpi desktop
// (12-pixel text).  Text larger than that, by a larger point size or by a larger font DPI,
// makes them grow in proportion (never shrink), so a fixed size holds the larger text
// instead of cutting it: 600 pixels at 16 points are 1067.
inline constexpr double kReferencePointSize = 9.0;
inline constexpr double kReferenceDpi = 96.0;
// The widget's font size in points over the reference, at least 1 (the application font
// for null): for point sizes and for sizes already in inches, which the DPI scales itself.
double font_scale(const QWidget* widget);
int font_scaled_points(const QWidget* widget, int points);
// The widget's text height in pixels over the reference's, at least 1: for pixel sizes.
double font_pixel_scale(const QWidget* widget);
int font_scaled(const QWidget* widget, int pixels);
// A fixed window size grown with the font but kept within the room of the widget's screen
// (screen_room), even where that is smaller than the size as given.
QSize font_scaled_area(const QWidget* widget, QSize pixels);

// The area a top-level window's content may take on its screen: the available area (the
// desktop less its panels) less the window's frame.  Before a window manager has framed
// the window its frame is not known, and room is kept for a title bar and borders.
QRect screen_room(const QWidget* window);

// Sizes the window to at most its screen's room (never below its minimum size) and moves
// it so that, frame included, it lies on the screen.  Nothing changes for a window that
// already fits.
void keep_on_screen(QWidget* window);

// A top-level window's first size and place: `wanted` kept within its screen's room and
// centred there, so no part of it opens off the screen.
void place_on_screen(QWidget* window, QSize wanted);

// "%dx%d+0+%d" for a selection window under the root: maxw by maxh - 90 at `top`, the
// size grown with the font as font_scaled_area does and kept on the screen below `top`.
QString selection_geometry_text(const QWidget* root, int top);

}  // namespace pravex::gui
