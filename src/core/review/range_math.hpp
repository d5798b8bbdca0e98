#pragma once
// The arithmetic of the range window, free of any widget so that tests can check it
// directly: the band geometry of the traces, the marker half-width, the view that the two
// sliders give, the click rules of the limits and the numbering of feedback periods.
// Positions along the time axis are sample numbers from 0 to the length L.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "events/event_clock.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::review {

// Heights on the hidden sample y axis, in whole numbers: N bands of `band_height`
// separated (and framed) by N + 1 gaps of `band_gap`.
struct BandGeometry {
  int traces = 1;
  int band_height = 0;
  int band_gap = 0;
  int total_height = 0;
  friend bool operator==(const BandGeometry&, const BandGeometry&) = default;
};
// Fewer than one trace counts as one.
BandGeometry band_geometry(int traces);

// Trace t counted from the top: its band and the centre line its values hang from.
struct TraceBand {
  int bottom = 0;
  int top = 0;
  int centre = 0;
  friend bool operator==(const TraceBand&, const TraceBand&) = default;
};
TraceBand trace_band(const BandGeometry& geometry, int trace);

// Half the width of a mark's triangle, in samples: L / total height / N, each step
// rounded down.  0 when the bands have no height at all (hundreds of traces).
long long marker_half_width(std::uint64_t length, const BandGeometry& geometry);

// Upper end of the minute axis as built: (L + R + 59) / (60 R), R the samples per second.
double minutes_axis_end(std::uint64_t length, const events::EventClock& clock);

// What the sliders "Start" and "Width" (percent of the recording) show.
struct View {
  double start = 0;  // first visible sample position
  double width = 0;  // visible samples
  // Set when the start had to be pulled back so that the view ends at L: the value the
  // "Start" slider is set to.
  std::optional<int> start_slider;
};
inline constexpr double kMinWidthPercent = 0.1;
View slider_view(std::uint64_t length, double start_percent, double width_percent);

// The selection state of one range window.
struct Selection {
  double left = 0;
  double right = 0;
  double lowest = 0;
  double highest = 0;
  int ended = 0;     // 1 after OK or Return, 0 otherwise
  int modified = 0;  // 1 after any click in the graph
};

// A click at sample position x: button 0 (left) sets the beginning, 1 (right) the end; a
// beginning right of the end (or an end left of the beginning) swaps the old limit over.
// Limits are then clamped to lowest / highest, and the click counts as a change.
void click(Selection& selection, int button, double x);

// A chosen position as a whole sample number (truncated toward zero; out-of-range and
// non-finite values are held inside the range of the type).
long long whole_sample(double position);

// The numbers written between a feedback start and the pause that closes it, counting
// 1, 2, ... over the recording.  The window numbers its own way, in file order: a second
// start moves the open one, only a pause closes it (a pause logged before its start still
// gets its number, between the two).  `x` is a tick: the window places it through the clock.
struct PeriodLabel {
  int number = 0;
  long long x = 0;  // start + (pause - start) / 2, rounded down, in ticks
  friend bool operator==(const PeriodLabel&, const PeriodLabel&) = default;
};
std::vector<PeriodLabel> period_labels(std::span<const rawfile::RecordingEvent> events);

// Whether a text mark at `mark_x` shows while the mouse is at `mouse_x`: within the
// marker half-width, both positions taken as whole numbers.
bool text_mark_visible(double mark_x, double mouse_x, long long half_width);

}  // namespace pravex::review
