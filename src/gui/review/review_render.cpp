/*
 * Draws one page of a recording as a picture: a heading, the traces with an optional band strip
 * below, and a right-hand column with an optional spectrum above the listing lines. Saving sets up
 * a painter on the output device, scales a fixed logical page onto it and runs the same painting
 * routine. The layout is therefore worked out in logical pixels whatever the output format. Layers
 * that are null are left out, and their room goes to what remains.
 */
#include "gui/review/review_render.hpp"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "gui/common/fonts.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/save_picture.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/review/band_strip.hpp"
#include "gui/review/psd_painter.hpp"
#include "gui/review/review_window.hpp"
#include "gui/review/trace_painter.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::gui {

namespace {

// The logical page; the layout is computed in these units and scaled to the device afterwards.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kTextPixels = 12;     // 9 points on a 96 dpi screen
constexpr int kListingPixels = 11;  // 8 points

// "2024-03-25", or nothing for a header without a date.
QString recording_date(const review::ReviewRecording& r) {
  // A datecode of 0 means no date. The first ten characters of the ISO text are the date without
  // the time.
  const auto when = r.datecode != 0 ? rawfile::iso_date_time(r.datecode, r.start_of_day) : std::nullopt;
  return when ? QString::fromStdString(when->substr(0, 10)) : QString();
}

// "100 µV per band", or each channel's when they differ: "C3 20, Cz 100 µV per band".
QString gain_text(const review::ReviewRecording& r, const std::vector<double>& spans) {
  // Four significant digits: 12.3456 is written as 12.35 and 100 as 100.
  const auto number = [](double v) { return QString::number(v, 'g', 4); };
  const QString unit = QStringLiteral(" \u00b5V per band");
  // Must come before the comparison below, which reads the first element.
  if (spans.empty()) return {};
  if (std::all_of(spans.begin(), spans.end(), [&](double s) { return s == spans.front(); }))
    return number(spans.front()) + unit;
  QStringList each;
  for (std::size_t k = 0; k < spans.size() && k < r.channels.size(); ++k)
    each << suite_text(r.channels[k]->label) + QLatin1Char(' ') + number(spans[k]);
  return each.join(QStringLiteral(", ")) + unit;
}

// The listing lines whose time lies on the page [from, to] (seconds), in order.
std::vector<std::size_t> lines_on_page(const review::ReviewRecording& r, double from, double to) {
  // Line times are in hundredths of a second, so a page from 10 to 20 s takes times 1000 to 2000.
  // Both ends count, with a small tolerance for rounding in the seconds, so a line at exactly 2000
  // is also on a page that starts at 20 s. Negative times are skipped.
  std::vector<std::size_t> out;
  const auto& times = r.line_times;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const auto t = static_cast<double>(times[i]);
    if (times[i] >= 0 && t >= from * 100.0 - 1e-6 && t <= to * 100.0 + 1e-6) out.push_back(i);
  }
  return out;
}

}  // namespace

void paint_review_page(QPainter& p, QRect area, const review::ReviewRecording& r, const actions::ViewerListing& listing,
                       const review::Page& page, std::optional<double> gain, const ReviewPageLayers& layers) {
  p.fillRect(area, Qt::white);
  QFont font = p.font();
  // Sizes in the page's own pixels, not points: a point is more of them on a 150 dpi PDF
  // than on a screen-sized image, and the page would be laid out for text it does not hold.
  font.setPixelSize(kTextPixels);
  p.setFont(font);
  // Taken after the font is set, since the heading, traces, strip and spectrum are all laid out
  // with these metrics.
  const QFontMetrics fm = p.fontMetrics();
  // Stays empty when there is no filtered layer or its filters have no label; the heading then
  // says "unfiltered", while the scene gets the empty text.
  const QString label =
      layers.filtered ? QString::fromStdString(review::filters_label(layers.filtered->filters)) : QString();
  const QString filter_words = label.isEmpty() ? QStringLiteral("unfiltered") : label;
  const double from = review::seconds_of(r.timeline, page.start);
  const double to = review::seconds_of(r.timeline, page.start + page.width);
  std::vector<double> spans;
  // A given gain applies to every channel alike; otherwise the spans are fitted to this page, with
  // the filtered traces passed along when there are any.
  if (gain) {
    spans.assign(r.channels.size(), *gain);
  } else {
    review::fit_spans(r, page, spans, layers.filtered);
  }
  const QString heading =
      QStringLiteral("%1    %2 %3    %4 - %5    %6    %7")
          .arg(review_title(r), recording_date(r), QString::fromStdString(review::clock_time(r.start_of_day, from)),
               QString::fromStdString(review::minutes_seconds(from)),
               QString::fromStdString(review::minutes_seconds(to)), gain_text(r, spans), filter_words);
  p.setPen(Qt::black);
  p.drawText(QRect(area.left() + 6, area.top() + 4, area.width() - 12, fm.height() + 4), Qt::AlignLeft, heading);
  const int top = area.top() + fm.height() + 10;
  // A third of the width, at most 520: on a 1600 pixel page a third is 533, so the column takes
  // 520 and the traces 1080.
  const int listing_width = std::min(area.width() / 3, 520);
  const int strip = band_strip_height(layers.bands, fm);
  const QRect traces(area.left(), top, area.width() - listing_width, area.bottom() - top - strip);
  // Not const, because the spectrum and its readout push its top down before the listing is drawn.
  QRect excerpt(traces.right() + 8, top, listing_width - 12, area.bottom() - top);

  // The scene points at the recording, listing and filtered traces without owning them, so they
  // must outlive the painting calls.
  TraceScene scene;
  scene.recording = &r;
  scene.listing = &listing;
  scene.page = page;
  scene.spans = spans;
  scene.filtered = layers.filtered;
  scene.filter_label = label;
  scene.look = layers.look;
  const TraceGeometry g = trace_geometry(traces, scene, fm);
  paint_traces(p, g, scene);
  if (strip > 0) {
    BandStripScene bands;
    bands.recording = &r;
    bands.bands = layers.bands;
    bands.page = page;
    // Left edge and width come from the trace geometry rather than the strip's own rectangle, so
    // that a moment on the strip lies under the same moment on the traces.
    bands.plot_left = g.traces.left();
    bands.plot_width = g.traces.width();
    paint_band_strip(p, QRect(traces.left(), traces.bottom() + 1, traces.width(), strip), bands);
  }

  if (const review::PageSpectrum* spectrum = layers.spectrum) {
    QStringList labels;
    for (const auto& c : r.channels) labels << suite_text(c->label);
    // Multiplied before dividing, as 9 / 20 alone would be 0 in integers; a column 900 high gives
    // the plot 405.
    const QRect plot(excerpt.left(), excerpt.top(), excerpt.width(), excerpt.height() * 9 / 20);
    paint_spectrum(p, spectrum_geometry(plot, *spectrum, fm), *spectrum, labels);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QString readout = spectrum_readout(*spectrum, labels);
    const QRect room(excerpt.left(), plot.bottom() + 4, excerpt.width(), excerpt.bottom() - plot.bottom() - 4);
    const QRect needed = fm.boundingRect(room, flags, readout);
    p.setPen(Qt::black);
    p.drawText(room, flags, readout);
    // The listing starts below the wrapped readout. If the readout fills the column, the top is
    // held at the bottom edge and no listing line fits.
    excerpt.setTop(std::min(excerpt.bottom(), needed.bottom() + 8));
  }

  // The listing lines of the page, as many as fit, each wrapped within the column so that
  // no device's font metrics cut a line at the page's edge.
  QFont listing_font = fixed_font(suite_text(kFixedFamily), 8);
  listing_font.setPixelSize(kListingPixels);
  p.setFont(listing_font);
  const QFontMetrics lm = p.fontMetrics();
  p.setPen(QColor(200, 200, 200));
  p.drawLine(excerpt.topLeft() - QPoint(4, 0), excerpt.bottomLeft() - QPoint(4, 0));
  p.setPen(Qt::black);
  p.save();
  p.setClipRect(excerpt);
  int y = excerpt.top();
  for (const std::size_t i : lines_on_page(r, from, to)) {
    const QString text = suite_text(actions::line_text(listing, i)).trimmed();
    const QRect room(excerpt.left(), y, excerpt.width(), excerpt.bottom() - y);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    const QRect needed = lm.boundingRect(room, flags, text);
    // Stops at the first line that does not fit whole, even if a later one is shorter, so the
    // lines shown are an unbroken run from the page's start.
    if (needed.height() > room.height()) break;
    p.drawText(room, flags, text);
    // Advances by the wrapped height, so a line broken over three rows takes the room of three.
    y += needed.height();
  }
  p.restore();
}

common::Outcome save_review_page(const review::ReviewRecording& r, const actions::ViewerListing& listing,
                                 const review::Page& page, const std::filesystem::path& out, std::optional<double> gain,
                                 const ReviewPageLayers& layers) {
  const QRect area(0, 0, kWidth, kHeight);
  const PictureSetup picture{area.size(), review_title(r), QString(), true};
  return save_picture(out, picture, [&](QPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::TextAntialiasing);
    // Drawn at the screen size and scaled onto the device (a PDF's page).
    const QRect target = p.viewport();
    // The smaller ratio keeps the proportions and fits the whole page: a 3200 by 1500 target gives
    // min(2, 1.5) = 1.5, a drawing 2400 wide with the rest of the width left over at the right.
    const double scale = std::min(target.width() / double(kWidth), target.height() / double(kHeight));
    p.scale(scale, scale);
    paint_review_page(p, area, r, listing, page, gain, layers);
    // Ending the painter explicitly lets its result be returned to the saver, as the failed begin
    // above is.
    return p.end();
  });
}

}  // namespace pravex::gui
