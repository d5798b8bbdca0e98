#pragma once
// A review page drawn without a window, for reports and tests: a heading (file, client,
// time), the traces with their events, and the listing lines of that stretch beside them.
// The format follows the file's extension: .png, .svg or .pdf.
//
//   common::Outcome saved = save_review_page(recording, listing, page, "page.svg");
//   if (!saved) err << saved.message();

#include <QPainter>
#include <QRect>
#include <filesystem>
#include <optional>

#include "actions/viewer_listing.hpp"
#include "common/outcome.hpp"
#include "gui/review/trace_painter.hpp"
#include "review/filtered_traces.hpp"
#include "review/page_model.hpp"
#include "review/page_psd.hpp"
#include "review/review_recording.hpp"
#include "signal/bands.hpp"

namespace pravex::gui {

// What the window shows beside the raw traces, drawn the same way on a page.
struct ReviewPageLayers {
  const review::FilteredTraces* filtered = nullptr;  // the traces as filtered, or raw
  const signal::RecordingBands* bands = nullptr;     // the band strip under the traces, or none
  const review::PageSpectrum* spectrum = nullptr;    // the spectrum panel above the listing lines, or none
  TraceLook look = review_trace_look();              // as the window draws its traces
};

// `gain`: microvolts per band for every channel; without it one is fitted to the page.
void paint_review_page(QPainter& painter, QRect area, const review::ReviewRecording& recording,
                       const actions::ViewerListing& listing, const review::Page& page,
                       std::optional<double> gain = std::nullopt, const ReviewPageLayers& layers = {});

common::Outcome save_review_page(const review::ReviewRecording& recording, const actions::ViewerListing& listing,
                                 const review::Page& page, const std::filesystem::path& out,
                                 std::optional<double> gain = std::nullopt, const ReviewPageLayers& layers = {});

}  // namespace pravex::gui
