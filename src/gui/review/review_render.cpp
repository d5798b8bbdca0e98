#include "gui/review/review_render.hpp"

#include <QImage>
#include <QPdfWriter>
#include <QtSvg/QSvgGenerator>
#include <algorithm>
#include <vector>

#include "gui/common/fonts.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/review/review_window.hpp"
#include "gui/review/trace_painter.hpp"

namespace pravex::gui {

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

}  // namespace

void paint_review_page(QPainter& p, QRect area, const review::ReviewRecording& r, const actions::ViewerListing& listing,
                       const review::Page& page) {
  p.fillRect(area, Qt::white);
  QFont font = p.font();
  font.setPointSizeF(9);
  p.setFont(font);
  const QFontMetrics fm = p.fontMetrics();
  const double from = review::seconds_of(r.timeline, page.start);
  const double to = review::seconds_of(r.timeline, page.start + page.width);
  const QString heading = QStringLiteral("%1    %2 (%3)")
                              .arg(review_title(r), QString::fromStdString(review::range_text(r.timeline, page)),
                                   QString::fromStdString(review::clock_time(r.start_of_day, from)));
  p.setPen(Qt::black);
  p.drawText(QRect(area.left() + 6, area.top() + 4, area.width() - 12, fm.height() + 4), Qt::AlignLeft, heading);
  const int top = area.top() + fm.height() + 10;
  const int listing_width = std::min(area.width() / 3, 520);
  const QRect traces(area.left(), top, area.width() - listing_width, area.bottom() - top);
  const QRect excerpt(traces.right() + 8, top, listing_width - 12, area.bottom() - top);

  TraceScene scene;
  scene.recording = &r;
  scene.listing = &listing;
  scene.page = page;
  std::vector<double> spans;
  review::fit_spans(r, page, spans);
  scene.spans = spans;
  paint_traces(p, trace_geometry(traces, scene, fm), scene);

  // The listing lines of the page (from the last line before it, so that the setting in
  // force shows), as many as fit.
  p.setFont(fixed_font(suite_text(kFixedFamily), 8));
  const QFontMetrics lm = p.fontMetrics();
  const auto& times = r.line_times;
  const double wanted = from * 100.0;
  auto at =
      static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), wanted,
                                                [](std::int64_t t, double w) { return static_cast<double>(t) < w; }) -
                               times.begin());
  if (at > 0) --at;
  p.setPen(QColor(200, 200, 200));
  p.drawLine(excerpt.topLeft() - QPoint(4, 0), excerpt.bottomLeft() - QPoint(4, 0));
  int y = excerpt.top();
  for (std::size_t i = at; i < listing.lines.size() && y + lm.height() <= excerpt.bottom(); ++i) {
    const bool inside = times[i] >= 0 && times[i] >= from * 100.0 && times[i] <= to * 100.0;
    p.setPen(inside ? Qt::black : Qt::gray);
    p.drawText(QPoint(excerpt.left(), y + lm.ascent()), suite_text(actions::line_text(listing, i)).trimmed());
    y += lm.height();
    if (times[i] > to * 100.0) break;
  }
}

common::Outcome save_review_page(const review::ReviewRecording& r, const actions::ViewerListing& listing,
                                 const review::Page& page, const std::filesystem::path& out) {
  const std::string ext = lower(out.extension().string());
  const QString name = to_qstring(out);
  const QRect area(0, 0, kWidth, kHeight);
  auto cannot = [&](const char* why) {
    return common::in_file(common::failed(common::ReadStatus::cannot_write, why), out);
  };
  if (ext == ".png") {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::TextAntialiasing);
      paint_review_page(p, area, r, listing, page);
    }
    if (!image.save(name, "PNG")) return cannot("cannot be written");
    return common::succeeded();
  }
  if (ext == ".svg") {
    QSvgGenerator svg;
    svg.setFileName(name);
    svg.setSize(area.size());
    svg.setViewBox(area);
    svg.setTitle(review_title(r));
    QPainter p;
    if (!p.begin(&svg)) return cannot("cannot be written");
    paint_review_page(p, area, r, listing, page);
    p.end();
    return std::filesystem::exists(out) ? common::succeeded() : cannot("cannot be written");
  }
  if (ext == ".pdf") {
    QPdfWriter pdf(name);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
    pdf.setResolution(150);
    pdf.setTitle(review_title(r));
    QPainter p;
    if (!p.begin(&pdf)) return cannot("cannot be written");
    // Drawn at the screen size and scaled onto the page.
    const QRect target = p.viewport();
    const double scale = std::min(target.width() / double(kWidth), target.height() / double(kHeight));
    p.scale(scale, scale);
    paint_review_page(p, area, r, listing, page);
    p.end();
    return std::filesystem::exists(out) ? common::succeeded() : cannot("cannot be written");
  }
  return common::in_file(common::failed(common::ReadStatus::unsupported, "is not a .png, .svg or .pdf file name"), out);
}

}  // namespace pravex::gui
