#pragma once
// How the installation's Display preferences say EEG traces are drawn: the trace colour,
// the background, the line width and the seconds across a page.  Each is taken only when it
// holds a usable value; anything missing or out of range is left unset, and the window that
// draws keeps its own look for it.  Colour texts are kept as written ("navy", "#102030",
// "0xF0F0E0"): whether one names a colour is the drawing side's to judge.
//
//   const TraceDisplay display = trace_display(env);        // env: the start-up Edict
//   const double seconds = display.sweep_seconds.value_or(10);

#include <optional>
#include <string>

#include "config/edict.hpp"

namespace pravex::config {

// The preference names, as the Display page of the preferences editor shows them.
inline constexpr const char* kTraceColourSetting = "Trace color";
inline constexpr const char* kTraceBackgroundSetting = "Background";
inline constexpr const char* kTraceLineWidthSetting = "Line width";
inline constexpr const char* kSweepSecondsSetting = "Sweep seconds";

// The widest line and the range of page widths a setting may ask for.
inline constexpr int kMaxTraceLineWidth = 10;
inline constexpr double kMinSweepSeconds = 0.5;
inline constexpr double kMaxSweepSeconds = 3600;

struct TraceDisplay {
  std::string trace_colour;             // empty: not set
  std::string background;               // empty: not set
  std::optional<int> line_width;        // pixels, 1 to kMaxTraceLineWidth
  std::optional<double> sweep_seconds;  // kMinSweepSeconds to kMaxSweepSeconds
  friend bool operator==(const TraceDisplay&, const TraceDisplay&) = default;
};

TraceDisplay trace_display(const Edict& edict);

}  // namespace pravex::config
