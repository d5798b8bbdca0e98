#pragma once
// A report's pages on any paged device (a QPdfWriter or a QPrinter), so the PDF and the
// printer show the same pages.  The blocks run down the page in order: text as text,
// tables whose header row repeats on every page they run over and whose rows are never
// split, headings kept with what follows them, charts as vectors, and on every page a
// footer with the report's title, its date and "Page n of N".  Coordinates are points.
//
//   QPdfWriter writer(&buffer);
//   writer.setPageSize(report_page_size());
//   const int pages = paint_report(document, charts, writer);   // 0: the device could not be painted on

#include <QPageSize>
#include <QPagedPaintDevice>

#include "gui/report/report_charts.hpp"
#include "report/report_document.hpp"

namespace pravex::gui::report {

// A4, or Letter where the locale's paper is Letter (the United States and Canada, ...).
QPageSize report_page_size();

// The family the report's text is set in: one the set-up installs (DejaVu Sans), else the
// application's.
QString report_font_family();

// Paints every page; returns how many, 0 when the device could not be painted on.
int paint_report(const pravex::report::Document& document, const ReportCharts& charts, QPagedPaintDevice& device);

}  // namespace pravex::gui::report
