/*
 * Lays a report's blocks down the pages and paints them with QCustomPlot's painter. paint_report
 * runs the same Layout twice: once without a painter, to learn the number of pages, and once with
 * one, giving that number to the footers. Each block measures itself, asks need() for room, draws
 * at y_ if there is a painter, and then moves y_ down. The two passes must move y_ alike, so
 * measuring and moving stay outside the tests for drawing.
 */
#include "gui/report/report_painter.hpp"

#include <qcustomplot.h>

#include <QFontDatabase>
#include <QLocale>
#include <QTextLayout>
#include <algorithm>
#include <functional>

namespace pravex::gui::report {

namespace doc = pravex::report;

namespace {

constexpr double kMargin = 42;  // points: 15 mm
constexpr double kFooter = 28;  // points kept under the text for the footer
constexpr double kCellPad = 3;
constexpr double kGap = 8;

QString text_of(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QFont font_of(int points, bool bold = false, bool italic = false) {
  // In point units the painter is scaled to, a pixel is a point.
  QFont f(report_font_family());
  f.setPixelSize(points);
  f.setBold(bold);
  f.setItalic(italic);
  // Hinting would fit the glyphs to a pixel grid, which has no meaning in coordinates that are
  // scaled afterwards.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// Lays the blocks out page by page; with `draw` it paints what it lays out.
class Layout {
 public:
  // A null painter makes this a counting pass; `total` is used only in the footer, so that pass
  // can give 0. On A4, about 595 by 842 points, the text is 595 - 84 = 511 wide and ends at 842 -
  // 42 - 28 = 772.
  Layout(QCPPainter* painter, QSizeF page, const doc::Document& d, const ReportCharts& charts, int total)
      : painter_(painter), page_(page), doc_(d), charts_(charts), total_(total) {
    bottom_ = page_.height() - kMargin - kFooter;
    width_ = page_.width() - 2 * kMargin;
  }

  int run(QPagedPaintDevice* device) {
    device_ = device;
    start_page(true);
    for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
      const doc::Block& b = doc_.blocks[i];
      // A heading in the first place is the report's title and is set larger. Headings and
      // paragraphs also get the block after them, so that they can avoid being left alone at the
      // foot of a page.
      if (const auto* h = std::get_if<doc::Heading>(&b))
        heading(*h, i == 0, i + 1 < doc_.blocks.size() ? &doc_.blocks[i + 1] : nullptr);
      else if (const auto* p = std::get_if<doc::Paragraph>(&b))
        paragraph(text_of(p->text), font_of(10), i + 1 < doc_.blocks.size() ? &doc_.blocks[i + 1] : nullptr);
      else if (const auto* f = std::get_if<doc::Facts>(&b))
        facts(*f);
      else if (const auto* t = std::get_if<doc::Table>(&b))
        table(*t);
      else if (const auto* c = std::get_if<doc::Chart>(&b))
        chart(*c);
    }
    // start_page() paints the footer of the page it ends, so the last page needs its own here.
    footer();
    return page_number_;
  }

 private:
  bool drawing() const { return painter_ != nullptr; }

  void start_page(bool first) {
    if (!first) {
      // The footer comes before newPage(), after which the painter draws on the next sheet. The
      // counting pass adds no page to the device; only the page number rises.
      footer();
      if (drawing()) device_->newPage();
    }
    ++page_number_;
    y_ = kMargin;
  }

  void footer() {
    if (!drawing()) return;
    painter_->setFont(font_of(8));
    painter_->setPen(QColor(90, 90, 90));
    const QRectF line(kMargin, page_.height() - kMargin - kFooter + 12, width_, 14);
    painter_->drawLine(QPointF(kMargin, line.top() - 3), QPointF(kMargin + width_, line.top() - 3));
    painter_->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1 \u00b7 report date %2").arg(text_of(doc_.title), text_of(doc_.date)));
    painter_->drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Page %1 of %2").arg(page_number_).arg(total_));
    painter_->setPen(Qt::black);
  }

  void need(double height) {
    // With bottom_ at 772 and y_ at 700, a block of 60 stays and one of 80 moves to a new page. At
    // the top of a page nothing moves, since a block taller than the page would only leave an
    // empty sheet behind it.
    if (y_ + height > bottom_ && y_ > kMargin) start_page(false);
  }

  // The height a block will take, for keeping a heading with it.
  double first_part_height(const doc::Block* next) const {
    if (!next) return 0;
    // A chart counts in full because it is never split. A table counts only for its header and
    // first row, as the rest may run over to the next page.
    if (const auto* c = std::get_if<doc::Chart>(next)) return chart_height(c->kind) + 30;
    if (std::holds_alternative<doc::Table>(*next)) return 50;
    return 30;
  }

  // Charts of stacked panels (the brain view: a panel per stream and one for the ratios)
  // need the height of their panels.
  double chart_height(doc::ChartKind kind = doc::ChartKind::session) const {
    // On a text width of 511 points this gives about 485 for the brain view and 307 for the
    // others.
    return width_ * (kind == doc::ChartKind::progress_brain ? 0.95 : 0.6);
  }

  void heading(const doc::Heading& h, bool title, const doc::Block* next) {
    const QFont f = font_of(title ? 18 : 13, true);
    const double height = QFontMetricsF(f).height();
    if (!title) y_ += 6;
    // Asks for room for the heading and the start of the next block together, but y_ then advances
    // only by the heading's own height.
    need(height + first_part_height(next));
    if (drawing()) {
      painter_->setFont(f);
      painter_->drawText(QRectF(kMargin, y_, width_, height), Qt::AlignLeft | Qt::AlignVCenter, text_of(h.text));
    }
    y_ += height + (title ? 8 : 4);
  }

  // Text broken into lines at the width; a page may end between lines.
  void paragraph(const QString& text, const QFont& f, const doc::Block* next = nullptr) {
    const double indent = 0;
    QTextLayout layout(text, f, device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<QTextLine> lines;
    double top = 0;
    // A line's height is known only after setLineWidth() has broken the text, so each line is
    // placed under the sum of those before it. An invalid line marks the end of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width_ - indent);
      line.setPosition(QPointF(0, top));
      top += line.height();
      lines.push_back(line);
    }
    layout.endLayout();
    // A line that introduces a table stays with its header and first row.
    if (lines.size() == 1 && next && std::holds_alternative<doc::Table>(*next)) need(lines.front().height() + 50);
    for (const QTextLine& line : lines) {
      need(line.height());
      if (drawing()) {
        painter_->setFont(f);
        // draw() adds the line's own position within the layout, so that is taken off again. A
        // third line at y() 24 then lands exactly at y_, even when a page break has just put y_
        // back to 42.
        line.draw(painter_, QPointF(kMargin + indent, y_ - line.y()));
      }
      y_ += line.height();
    }
    y_ += kGap / 2;
  }

  void facts(const doc::Facts& f) {
    const QFont label = font_of(10, true), value = font_of(10);
    double label_width = 0;
    // The widest label sets one column for all rows, so the values line up.
    for (const auto& [l, v] : f.rows)
      label_width = std::max(label_width, QFontMetricsF(label).horizontalAdvance(text_of(l)));
    label_width += 12;
    for (const auto& [l, v] : f.rows) {
      const QRectF box(kMargin + label_width, 0, width_ - label_width, 1e6);
      // The box is 1e6 high so that only its width limits the text, and the result is the height
      // after wrapping. The taller of label and value makes the row, which need() then keeps in
      // one piece.
      const double h = std::max(QFontMetricsF(label).height(),
                                QFontMetricsF(value).boundingRect(box, Qt::TextWordWrap, text_of(v)).height());
      need(h);
      if (drawing()) {
        painter_->setFont(label);
        painter_->drawText(QRectF(kMargin, y_, label_width, h), Qt::AlignLeft | Qt::AlignTop, text_of(l));
        painter_->setFont(value);
        painter_->drawText(QRectF(kMargin + label_width, y_, width_ - label_width, h),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_of(v));
      }
      y_ += h + 1;
    }
    y_ += kGap;
  }

  // Column widths: each column's widest cell (a header may wrap at its words), shrunk in
  // proportion when the whole is wider than the page, never below its longest word.
  std::vector<double> column_widths(const doc::Table& t, const QFont& body, const QFont& head) const {
    // The header decides the number of columns: cells beyond it are ignored here, and a row that
    // is shorter adds nothing to the columns it lacks.
    const std::size_t n = t.header.size();
    std::vector<double> want(n, 0), least(n, 0);
    const QFontMetricsF mb(body), mh(head);
    auto longest_word = [](const QFontMetricsF& m, const QString& s) {
      double w = 0;
      for (const QString& word : s.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        w = std::max(w, m.horizontalAdvance(word));
      return w;
    };
    for (std::size_t c = 0; c < n; ++c) {
      const QString h = text_of(t.header[c]);
      least[c] = longest_word(mh, h);
      // A header asks for its full width only up to 60 points or its longest word, whichever is
      // more. One 90 wide with a longest word of 45 asks for 60 and wraps.
      want[c] = std::min(mh.horizontalAdvance(h), std::max(least[c], 60.0));
      for (const auto& row : t.rows) {
        if (c >= row.size()) continue;
        const QString cell = text_of(row[c]);
        // One long text may ask for at most 45% of the page and insist on 30%, so it cannot push
        // the other columns out. On 511 points that is about 230 and 153.
        want[c] = std::max(want[c], std::min(mb.horizontalAdvance(cell), width_ * 0.45));
        least[c] = std::max(least[c], std::min(longest_word(mb, cell), width_ * 0.3));
      }
      want[c] += 2 * kCellPad;
      least[c] += 2 * kCellPad;
    }
    double total = 0;
    for (double w : want) total += w;
    if (total <= width_) {
      // Spare room goes to the text columns, which wrap.
      return want;
    }
    double least_total = 0;
    for (double w : least) least_total += w;
    std::vector<double> out(n);
    // Room left after the least widths is shared by how much more each column wanted. For a width
    // of 500, wants of 400 and 200 and leasts of 100 each, spare is 300 and extra is 400, which
    // gives 325 and 175. If the leasts alone overfill the page, all are scaled by one factor.
    const double spare = std::max(0.0, width_ - least_total);
    const double extra = total - least_total;
    for (std::size_t c = 0; c < n; ++c)
      out[c] = least_total >= width_ ? least[c] * width_ / least_total
                                     : least[c] + (extra > 0 ? (want[c] - least[c]) * spare / extra : 0);
    return out;
  }

  double row_height(const std::vector<std::string>& cells, const std::vector<double>& widths, const QFont& f) const {
    // Starting from one line's height keeps a row of empty cells visible. The padding taken off
    // the width here must match draw_row(), or the text would wrap differently from what was
    // measured.
    double h = QFontMetricsF(f).height();
    for (std::size_t c = 0; c < widths.size() && c < cells.size(); ++c)
      h = std::max(h,
                   QFontMetricsF(f)
                       .boundingRect(QRectF(0, 0, widths[c] - 2 * kCellPad, 1e6), Qt::TextWordWrap, text_of(cells[c]))
                       .height());
    return h + 2 * kCellPad;
  }

  // Draws at y_ without moving it: the callers add the height themselves, because this returns
  // early in the counting pass.
  void draw_row(const std::vector<std::string>& cells, const std::vector<double>& widths,
                const std::vector<bool>& numeric, const QFont& f, double h, const QColor& fill) {
    if (!drawing()) return;
    double x = kMargin;
    double total = 0;
    for (double w : widths) total += w;
    // A default QColor() is invalid and stands for no fill, as on the unstriped rows.
    if (fill.isValid()) painter_->fillRect(QRectF(kMargin, y_, total, h), fill);
    painter_->setFont(f);
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const bool right = c < numeric.size() && numeric[c];
      // A row shorter than the header gets empty cells, so the columns after it keep their places.
      const QString text = c < cells.size() ? text_of(cells[c]) : QString();
      painter_->drawText(QRectF(x + kCellPad, y_ + kCellPad, widths[c] - 2 * kCellPad, h - 2 * kCellPad),
                         (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, text);
      x += widths[c];
    }
    painter_->setPen(QPen(QColor(200, 200, 200), 0.5));
    painter_->drawLine(QPointF(kMargin, y_ + h), QPointF(kMargin + total, y_ + h));
    // The pen stays set on the shared painter, so it goes back to black or the next text would be
    // grey.
    painter_->setPen(Qt::black);
  }

  void table(const doc::Table& t) {
    if (t.header.empty()) return;
    const QFont body = font_of(t.header.size() > 7 ? 7 : 8), head = font_of(t.header.size() > 7 ? 7 : 8, true);
    const std::vector<double> widths = column_widths(t, body, head);
    const double header_h = row_height(t.header, widths, head);
    const QColor head_fill(225, 230, 238), stripe(246, 247, 250);
    auto put_header = [&] {
      draw_row(t.header, widths, t.numeric, head, header_h, head_fill);
      y_ += header_h;
    };
    const double first_row = t.rows.empty() ? 0 : row_height(t.rows.front(), widths, body);
    // The header and the first row are kept together, so a header does not end a page alone.
    need(header_h + first_row);
    put_header();
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const double h = r == 0 ? first_row : row_height(t.rows[r], widths, body);
      // Tests the room itself instead of calling need(), because a new page must also repeat the
      // header before the row.
      if (y_ + h > bottom_) {
        start_page(false);
        put_header();
      }
      draw_row(t.rows[r], widths, t.numeric, body, h, r % 2 ? stripe : QColor());
      y_ += h;
    }
    y_ += kGap;
  }

  void chart(const doc::Chart& c) {
    const QFont caption = font_of(8, false, true);
    const QRectF box(kMargin, 0, width_, 1e6);
    const double caption_h = QFontMetricsF(caption).boundingRect(box, Qt::TextWordWrap, text_of(c.caption)).height();
    const double h = chart_height(c.kind);
    // The caption counts with the chart, so the two stay on the same page.
    need(h + caption_h + 4);
    if (drawing()) {
      draw_chart(*painter_, c, charts_, QRectF(kMargin, y_, width_, h));
      painter_->setFont(caption);
      painter_->setPen(QColor(60, 60, 60));
      painter_->drawText(QRectF(kMargin, y_ + h + 2, width_, caption_h), Qt::AlignLeft | Qt::TextWordWrap,
                         text_of(c.caption));
      painter_->setPen(Qt::black);
    }
    y_ += h + caption_h + 4 + kGap;
  }

  // Null in the counting pass; drawing() tests it.
  QCPPainter* painter_;
  QPagedPaintDevice* device_ = nullptr;
  QSizeF page_;
  // Held by reference, so the document and the charts must outlive the layout; paint_report()
  // keeps both for the whole of each run.
  const doc::Document& doc_;
  const ReportCharts& charts_;
  int total_;
  double y_ = 0, bottom_ = 0, width_ = 0;
  int page_number_ = 0;
};

}  // namespace

QPageSize report_page_size() {
  // Qt knows which countries use Letter through the locale's measurement system.
  return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                    : QPageSize(QPageSize::A4);
}

QString report_font_family() {
  // Looked up once and kept, since font_of() asks for it with each font it makes. The font
  // database needs the application object, so the first call must come after that exists.
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const QString& wanted : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")})
      if (families.contains(wanted)) return wanted;
    return QFont().family();
  }();
  return family;
}

int paint_report(const doc::Document& document, const ReportCharts& charts, QPagedPaintDevice& device) {
  // The device's own margins are set to 0 and the full page is measured, because Layout already
  // keeps kMargin on each side.
  device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  const QSizeF page = device.pageLayout().fullRectPoints().size();
  // A first pass counts the pages for the footers.
  const int total = Layout(nullptr, page, document, charts, 0).run(&device);
  QCPPainter painter;
  if (!painter.begin(&device)) return 0;
  // Has QCustomPlot draw its plots as vectors instead of pixel images.
  painter.setMode(QCPPainter::pmVectorized);
  painter.setRenderHint(QPainter::Antialiasing);
  // Turns points into device units: at 600 dots per inch the factor is 600 / 72, about 8.33, so
  // the 42-point margin is 350 units.
  const double scale = device.logicalDpiX() / 72.0;
  painter.scale(scale, device.logicalDpiY() / 72.0);
  const int pages = Layout(&painter, page, document, charts, total).run(&device);
  painter.end();
  (void)scale;
  return pages;
}

}  // namespace pravex::gui::report
