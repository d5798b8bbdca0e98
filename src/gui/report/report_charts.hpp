#pragma once
// The charts a report shows, drawn as vectors by QCustomPlot's own painter: the session and
// progress charts (both views) of the chart windows, and one that only reports draw (a channel's
// spectrum with the classic bands shaded).
//
//   ReportCharts charts{&made->session, made->summary.brain, &made->spectra, {}, {}};
//   draw_chart(painter, block, charts, QRectF(0, 0, 520, 290));

#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "analysis/brain_figures.hpp"
#include "analysis/progress_figures.hpp"
#include "analysis/summary_text.hpp"
#include "report/report_document.hpp"
#include "session/session_figures.hpp"

class QCPPainter;
class QCustomPlot;

namespace pravex::gui::report {

// What the chart blocks draw; pointers are into values the caller keeps.
struct ReportCharts {
  const session::Session* session = nullptr;
  std::optional<analysis::BrainFigures> brain;
  const std::vector<analysis::ChannelSpectrum>* spectra = nullptr;
  const std::vector<analysis::ProgressSession>* progress = nullptr;
  const std::vector<std::string>* protocols = nullptr;  // a progress block's index is into these
  std::string client;                                   // the progress chart's title; empty when anonymized
  // The session's artifact spans not judged yet, hatched apart as on screen; null: none.
  const std::vector<artifacts::ArtifactSpan>* suggestions = nullptr;
};

// The plot a spectrum block draws (amplitude density over 0-40 Hz, the bands shaded).
void fill_spectrum_plot(QCustomPlot& plot, const analysis::ChannelSpectrum& spectrum);

// Draws `chart` into `target` (in the painter's coordinates).  Nothing is drawn when the
// chart's data is missing.
void draw_chart(QCPPainter& painter, const pravex::report::Chart& chart, const ReportCharts& charts,
                const QRectF& target);

}  // namespace pravex::gui::report
