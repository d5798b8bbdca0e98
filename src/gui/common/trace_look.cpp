/*
 * Lays the usable display preferences over a window's own look and makes the pen from the result.
 */
#include "gui/common/trace_look.hpp"

#include "gui/common/colour_text.hpp"

namespace pravex::gui {

TraceLook with_display(TraceLook look, const config::TraceDisplay& display) {
  const QColor trace = colour_of(QString::fromLatin1(display.trace_colour));
  if (trace.isValid()) look.trace = trace;
  const QColor background = colour_of(QString::fromLatin1(display.background));
  if (background.isValid()) look.background = background;
  // Presence decides, not the value, so a width of 0 also replaces the window's.
  if (display.line_width) look.line_width = *display.line_width;
  return look;
}

QPen trace_pen(const TraceLook& look) {
  QPen pen(look.trace, look.line_width);
  pen.setCapStyle(Qt::FlatCap);
  // A mitred join would shoot out past sharp peaks.
  pen.setJoinStyle(Qt::BevelJoin);
  return pen;
}

}  // namespace pravex::gui
