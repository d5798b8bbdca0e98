#pragma once
// Drawing one page of a review: the channel bands with their labels and scale bars, the
// traces from the min/max pyramids, the events and the listing's settings and keys on top,
// the time axis below.  The window's widget and the file renderer both draw through it, so
// what is saved is what is seen.  The cost follows the pixels, not the recording: traces
// take at most two points per column and markers at most one per column and kind.
//
//   TraceScene scene{&recording, &listing, page, spans};
//   const TraceGeometry g = trace_geometry(rect, scene, painter.fontMetrics());
//   paint_traces(painter, g, scene);

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "actions/viewer_listing.hpp"
#include "gui/common/trace_look.hpp"
#include "review/filtered_traces.hpp"
#include "review/page_model.hpp"
#include "review/review_recording.hpp"

namespace pravex::gui {

// The review's own look (dark blue thin traces on white), where the installation's Display
// preferences say nothing.
TraceLook review_trace_look();

struct TraceScene {
  const review::ReviewRecording* recording = nullptr;
  const actions::ViewerListing* listing = nullptr;  // may be null: no settings flags or keys
  review::Page page;
  std::span<const double> spans;  // microvolts per band height, one per channel
  int current_channel = -1;       // highlighted label, or none
  std::optional<double> cursor;   // sample position of the cursor line
  std::optional<double> hover;    // sample position under the mouse
  bool focused = false;
  // The channels as the display filters give them (null: raw) and what the filters are,
  // written beside the last scale bar ("HP 1 Hz · N 50"; empty: nothing written).
  const review::FilteredTraces* filtered = nullptr;
  QString filter_label;
  TraceLook look = review_trace_look();  // the traces' colour and width, the bands' background
};

struct TraceGeometry {
  QRect area;    // everything
  QRect traces;  // the bands
  QRect events;  // the strip above the bands (rewards, keys, flags)
  QRect axis;    // the time axis below
  int label_width = 0;
  int channels = 0;
  double band_height = 0;
};

TraceGeometry trace_geometry(QRect area, const TraceScene& scene, const QFontMetrics& metrics);
double x_of_sample(const TraceGeometry& g, const review::Page& page, double sample);
double sample_at_x(const TraceGeometry& g, const review::Page& page, double x);
// The band under y, or -1.
int band_at(const TraceGeometry& g, double y);
// Whether x lies in the label column (where the wheel scales one channel).
bool in_labels(const TraceGeometry& g, double x);

void paint_traces(QPainter& painter, const TraceGeometry& g, const TraceScene& scene);

// The listing line (its text, without the trailing blank) of the item drawn nearest x,
// within `pixels`; empty when none is that near.
QString item_text_near(const TraceGeometry& g, const TraceScene& scene, double x, double pixels);

// The time and clock texts shown for a sample: "12:07.50  10:12:07".
QString time_texts(const review::ReviewRecording& r, double sample);

}  // namespace pravex::gui
