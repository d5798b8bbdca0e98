/*
 * Draws a report into memory as a PDF, adds the document's attachment when it has one, and writes
 * the finished bytes to disk, or sends the same pages to a printer. Both routes end in
 * paint_report, and a count of 0 pages from it is taken as failure. Reasons for a failure travel
 * upward as outcomes: report_pdf says what went wrong, and write_report_pdf adds the path. The
 * disk is not touched until the whole PDF exists in memory.
 */
#include "gui/report/report_output.hpp"

#include <QBuffer>
#include <QDateTime>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "common/atomic_write.hpp"
#include "gui/report/report_painter.hpp"
#include "report/pdf_attachment.hpp"

namespace pravex::gui::report {

namespace fs = std::filesystem;

namespace {

QString text_of(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

common::Outcome cannot(const fs::path& out, const std::string& why) {
  return common::in_file(common::failed(common::ReadStatus::cannot_write, "cannot be written: " + why), out);
}

}  // namespace

common::Checked<QByteArray> report_pdf(const pravex::report::Document& document, const ReportCharts& charts) {
  QByteArray bytes;
  {
    // The writer and the buffer live in this inner scope, so both are closed before `bytes` is
    // read or moved below.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setTitle(text_of(document.title + (document.subject.empty() ? "" : " \u2013 " + document.subject)));
    writer.setCreator(QStringLiteral("Pravex"));
    writer.setResolution(600);
    writer.setPageSize(report_page_size());
    if (paint_report(document, charts, writer) == 0)
      return {std::nullopt, common::failed(common::ReadStatus::cannot_write, "the report could not be drawn")};
  }
  if (document.attachment.bytes.empty()) return {std::move(bytes), {}};
  // The quoted parts are literal text: 5 March 2024, 14:07:09 UTC, becomes D:20240305140709Z. The
  // Z says UTC, so local time would be wrong here.
  const QString modified = QDateTime::currentDateTimeUtc().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"));
  auto attached =
      pravex::report::with_attachment(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                      document.attachment, modified.toStdString());
  if (!attached) return {std::nullopt, std::move(attached.outcome)};
  return {QByteArray(attached->data(), static_cast<qsizetype>(attached->size())), {}};
}

common::Outcome write_report_pdf(const pravex::report::Document& document, const ReportCharts& charts,
                                 const fs::path& out) {
  const auto pdf = report_pdf(document, charts);
  if (!pdf) return common::in_file(pdf.outcome, out);
  std::error_code ec;
  if (!out.parent_path().empty() && !fs::is_directory(out.parent_path(), ec)) {
    fs::create_directories(out.parent_path(), ec);
    if (ec) return cannot(out, "its folder cannot be made: " + ec.message());
  }
  const auto written = common::replace_file_atomically(
      out, std::string_view(pdf->constData(), static_cast<std::size_t>(pdf->size())), common::export_rules({}));
  if (!written) return cannot(out, written.sentence);
  return common::succeeded();
}

bool print_report(QWidget* parent, const pravex::report::Document& document, const ReportCharts& charts) {
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens, so it is only the starting choice; paint_report reads the page
  // layout after the dialog and follows the paper picked there.
  printer.setPageSize(report_page_size());
  printer.setDocName(text_of(document.title));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print %1").arg(text_of(document.title)));
  if (dialog.exec() != QDialog::Accepted) return false;
  return paint_report(document, charts, printer) > 0;
}

}  // namespace pravex::gui::report
