#pragma once
// A report written out: as a PDF file (drawn in memory as PDF/A-1b, its figures' CSV then
// attached, which makes it PDF/A-3b, and written through the atomic writer, so a full disk
// or a read-only folder leaves no part of a file), or on a printer the user picks.
//
//   if (const auto why = write_report_pdf(made->document, charts, out); !why) err << why.message();
//   print_report(window, made->document, charts);      // QPrintDialog, then the same pages

#include <QByteArray>
#include <QWidget>
#include <filesystem>

#include "common/outcome.hpp"
#include "gui/report/report_charts.hpp"
#include "report/report_document.hpp"

namespace pravex::gui::report {

// The PDF's bytes, or why there are none (nothing could be drawn, the attachment failed).
common::Checked<QByteArray> report_pdf(const pravex::report::Document& document, const ReportCharts& charts);

// Writes the PDF to `out`, making its folder when missing.  An existing file is replaced:
// callers choose a free name or ask first.
common::Outcome write_report_pdf(const pravex::report::Document& document, const ReportCharts& charts,
                                 const std::filesystem::path& out);

// Asks for a printer and prints; false when the user cancelled or nothing was printed.
bool print_report(QWidget* parent, const pravex::report::Document& document, const ReportCharts& charts);

}  // namespace pravex::gui::report
