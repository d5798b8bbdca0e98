/*
 * Works out where the traces, marks, view and limits of a range window lie. The heights are
 * rounded once in band_geometry, and trace_band and marker_half_width build on those rounded
 * values, so bands and marks agree. No state is kept here; `click` changes the caller's Selection
 * and the other functions just return results.
 */
#include "review/range_math.hpp"

#include <cmath>
#include <limits>

#include "rawfile/action_code.hpp"

namespace pravex::review {

// Three traces give bands of 66 and gaps of 13, and a total of 3 * 66 + 4 * 13 = 250, summed from
// the rounded parts so that they fill it exactly. Above 200 traces every height is 0.
BandGeometry band_geometry(int traces) {
  BandGeometry g;
  g.traces = traces < 1 ? 1 : traces;
  g.band_height = 200 / g.traces;
  g.band_gap = 40 / g.traces;
  g.total_height = g.traces * g.band_height + (g.traces + 1) * g.band_gap;
  return g;
}

// With three traces, trace 0 runs from 171 to 237 and trace 2 starts at 13, exactly one gap above
// the bottom.
TraceBand trace_band(const BandGeometry& g, int trace) {
  TraceBand band;
  band.bottom = g.total_height - g.band_gap - (trace + 1) * g.band_height - trace * g.band_gap;
  band.top = band.bottom + g.band_height;
  band.centre = band.bottom + g.band_height / 2;
  return band;
}

long long marker_half_width(std::uint64_t length, const BandGeometry& g) {
  if (g.total_height <= 0) return 0;
  const auto per_height = length / static_cast<std::uint64_t>(g.total_height);
  return static_cast<long long>(per_height / static_cast<std::uint64_t>(g.traces));
}

// Ends a little past the last sample: 6,000 samples at 100 per second give 6,159 / 6,000, about
// 1.03 minutes.
double minutes_axis_end(std::uint64_t length, const events::EventClock& clock) {
  const double rate = clock.samples_per_second;
  return (static_cast<double>(length) + rate + 59.0) / (60.0 * rate);
}

View slider_view(std::uint64_t length, double start_percent, double width_percent) {
  // The negated test also turns a NaN width into the minimum.
  if (!(width_percent >= kMinWidthPercent)) width_percent = kMinWidthPercent;
  const double l = static_cast<double>(length);
  View view;
  view.start = l * start_percent / 100.0;
  view.width = l * width_percent / 100.0;
  // For 1,000 samples, a start of 95 % and a width of 10 % would end at 1,050; the start moves
  // back to 900 and the slider to 90.
  if (view.start + view.width > l) {
    view.start = l - view.width;
    view.start_slider = static_cast<int>(std::trunc(100.0 * view.start / l));
  }
  return view;
}

void click(Selection& s, int button, double x) {
  if (button == 0) {
    // With limits 10 and 20, a left click at 30 gives 20 to 30.
    if (x > s.right) {
      s.left = s.right;
      s.right = x;
    } else {
      s.left = x;
    }
  } else {
    if (x < s.left) {
      s.right = s.left;
      s.left = x;
    } else {
      s.right = x;
    }
  }
  if (s.left < s.lowest) s.left = s.lowest;
  if (s.right > s.highest) s.right = s.highest;
  s.modified = 1;
}

long long whole_sample(double position) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(position)) return 0;
  constexpr double kMax = 9.0e18;  // inside long long, exactly representable
  if (position >= kMax) return static_cast<long long>(kMax);
  if (position <= -kMax) return -static_cast<long long>(kMax);
  return static_cast<long long>(std::trunc(position));
}

std::vector<PeriodLabel> period_labels(std::span<const rawfile::RecordingEvent> events) {
  std::vector<PeriodLabel> labels;
  bool open = false;
  long long start = 0;
  for (const rawfile::RecordingEvent& e : events) {
    const auto time = static_cast<long long>(e.time);
    if (e.kind == +rawfile::ActionKind::feedback_start) {
      open = true;
      start = time;
    } else if (e.kind == +rawfile::ActionKind::feedback_pause && open) {
      // Floor division: a pause logged before its start still lands between the two.
      const long long span = time - start;
      // A start at 10 and a pause at 7 give a span of -3 and a half of -2, so the label lands on
      // 8.
      const long long half = span >= 0 ? span / 2 : -((-span + 1) / 2);
      labels.push_back({static_cast<int>(labels.size()) + 1, start + half});
      open = false;
    }
  }
  return labels;
}

bool text_mark_visible(double mark_x, double mouse_x, long long half_width) {
  // Truncating first widens the reach: a mark at 10.0 and a mouse at 13.9 count as 3 apart.
  const long long distance = whole_sample(mark_x) - whole_sample(mouse_x);
  return (distance < 0 ? -distance : distance) <= half_width;
}

}  // namespace pravex::review
