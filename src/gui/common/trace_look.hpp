#pragma once
// How EEG traces look in a window: their colour and line width and the background under
// them.  Each window has its own look; the installation's Display preferences
// (config/trace_display.hpp) replace the parts they set with a usable value, so a missing
// or invalid preference leaves the window's own.
//
//   TraceLook look = with_display(review_trace_look(), config::trace_display(env));
//   painter.setPen(trace_pen(look));

#include <QColor>
#include <QPen>

#include "config/trace_display.hpp"

namespace pravex::gui {

struct TraceLook {
  QColor trace;
  QColor background;
  int line_width = 0;  // pixels; 0: the device's thinnest line
  friend bool operator==(const TraceLook&, const TraceLook&) = default;
};

TraceLook with_display(TraceLook look, const config::TraceDisplay& display);

// The pen a trace is drawn with.
QPen trace_pen(const TraceLook& look);

}  // namespace pravex::gui
