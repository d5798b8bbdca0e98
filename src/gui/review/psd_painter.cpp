/*
 * Works out where a spectrum's axes lie, paints the spectrum into them and words its content as
 * text. A caller first gets a SpectrumGeometry from spectrum_geometry, then passes the same one to
 * paint_spectrum, x_of_hz and hz_at_x, so that drawing and pointer reading agree on pixels.
 * Nothing is kept between calls: the result follows from the area, the spectrum and the font
 * metrics alone. Bin 0 neither sets the power scale nor is drawn, and bins without positive power
 * are left out before any logarithm is taken.
 */
#include "gui/review/psd_painter.hpp"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "gui/charts/chart_style.hpp"
#include "review/page_model.hpp"

namespace pravex::gui {

namespace {

// The power axis starts and ends on multiples of this step, so grid lines and labels fall on round
// values.
constexpr double kDbStep = 10;
constexpr double kLeastDbRange = 30;
constexpr double kMostDbRange = 80;

// Needs psd > 0, which each caller checks first: 100 gives 20 dB, but 0 would give minus infinity.
double db_of(double psd) { return 10 * std::log10(psd); }

// Four significant digits without trailing zeros: 12 stays "12" and 12.5 stays "12.5".
QString hz_text(double hz) { return QString::number(hz, 'g', 4); }

// The bin of a spectrum nearest `hz`.
std::size_t bin_near(const signal::Spectrum& s, double hz) {
  // With fewer than two bins there is no spacing to divide by.
  if (s.frequencies.size() < 2) return 0;
  const double df = s.frequencies[1] - s.frequencies[0];
  // Relies on evenly spaced bins starting at 0 Hz: with 0.5 Hz spacing, 10.3 Hz gives 20.6,
  // rounded to bin 21, which is 10.5 Hz. Negative input lands on bin 0 and anything beyond the end
  // on the last bin.
  return std::min(s.frequencies.size() - 1, static_cast<std::size_t>(std::lround(std::max(0.0, hz) / df)));
}

// An index without a label gets a name counted from 1: index 4 with three labels reads "Ch 5".
QString label_of(const QStringList& labels, std::size_t k) {
  return static_cast<qsizetype>(k) < labels.size() ? labels[static_cast<qsizetype>(k)]
                                                   : QStringLiteral("Ch %1").arg(k + 1);
}

}  // namespace

QColor stream_colour(unsigned stream) { return charts::series_color(stream); }

QColor channel_colour(std::size_t channel) {
  static const QColor colours[] = {
      QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),   QColor(148, 103, 189), QColor(255, 127, 14),
      QColor(23, 190, 207), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34)};
  // Ten colours, then they repeat: channel index 12 looks like index 2.
  return colours[channel % std::size(colours)];
}

SpectrumGeometry spectrum_geometry(QRect area, const review::PageSpectrum& s, const QFontMetrics& fm) {
  SpectrumGeometry g;
  g.area = area;
  // x_of_hz divides by top_hz, so a spectrum without a top falls back on the default one.
  g.top_hz = s.top > 0 ? s.top : review::kSpectrumTopHz;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const signal::ChannelSpectrum& c : s.channels)
    for (std::size_t k = 1; k < c.spectrum.psd.size() && c.spectrum.frequencies[k] <= g.top_hz; ++k)
      if (c.spectrum.psd[k] > 0)
        lo = std::min(lo, db_of(c.spectrum.psd[k])), hi = std::max(hi, db_of(c.spectrum.psd[k]));
  // Without any positive power both limits are still infinite, and the default range of the struct
  // stays in force.
  if (std::isfinite(lo) && std::isfinite(hi)) {
    g.high_db = std::ceil(hi / kDbStep) * kDbStep;
    g.low_db = std::floor(lo / kDbStep) * kDbStep;
    // Both ends are rounded outwards, then only the low end moves. Powers from -37 to 23 dB give
    // -40 to 30. With a lowest power of -85 the low end would be -90 and is raised to -50, 80 dB
    // under the top; powers from 12 to 18 give 10 to 20, widened to -10 to 20.
    g.low_db = std::clamp(g.low_db, g.high_db - kMostDbRange, g.high_db - kLeastDbRange);
  }
  const int left = fm.horizontalAdvance(QStringLiteral("-100")) + 10;
  const int line = fm.height();
  // Leaves one text line above for the title and one below for the frequency labels. For a 400 by
  // 300 area with 15 px lines and a left margin of 40, the plot is 352 by 260. The minimum of 10
  // px keeps later divisions sound in a tiny widget.
  g.plot = QRect(area.left() + left, area.top() + line + 6, std::max(10, area.width() - left - 8),
                 std::max(10, area.height() - 2 * line - 10));
  return g;
}

// Not clamped: a frequency above top_hz lands right of the plot, so callers cap it or rely on
// clipping.
double x_of_hz(const SpectrumGeometry& g, double hz) { return g.plot.left() + hz / g.top_hz * g.plot.width(); }

double hz_at_x(const SpectrumGeometry& g, double x) {
  return std::clamp((x - g.plot.left()) / std::max(1, g.plot.width()) * g.top_hz, 0.0, g.top_hz);
}

// Paints from back to front: bands, grid, axis labels, channel lines, stream numbers, cursor,
// legend. The painter's clip, pen and hints change on the way and are put back by the restore at
// the end.
void paint_spectrum(QPainter& p, const SpectrumGeometry& g, const review::PageSpectrum& s, const QStringList& labels,
                    std::optional<double> cursor_hz, int chosen) {
  p.save();
  p.fillRect(g.area, Qt::white);
  const QFontMetrics fm = p.fontMetrics();
  // Low dB sits at the bottom: with -40 to 30 dB over 280 px, 23 dB lies 252 px above it. The
  // range must not be zero; spectrum_geometry gives at least 30 dB.
  const auto y_of = [&](double db) {
    return g.plot.bottom() - (db - g.low_db) / (g.high_db - g.low_db) * g.plot.height();
  };
  p.setPen(Qt::black);
  p.drawText(QRect(g.area.left() + 4, g.area.top() + 2, g.area.width() - 8, fm.height() + 2), Qt::AlignLeft,
             QStringLiteral("Spectrum %1 - %2, dB \u00b5V\u00b2/Hz")
                 .arg(QString::fromStdString(review::minutes_seconds(s.from)),
                      QString::fromStdString(review::minutes_seconds(s.to))));

  // The streams' bands under everything else, each labelled at the top of the plot.
  for (const review::PageBand& b : s.bands) {
    // The clip is set only later, so a band running past the top frequency has to be cut here, or
    // it would shade beyond the plot.
    const double a = x_of_hz(g, std::min(b.low, g.top_hz));
    const double z = x_of_hz(g, std::min(b.high, g.top_hz));
    QColor shade = stream_colour(b.stream);
    shade.setAlpha(55);
    // A very narrow band still gets 2 px, so that it can be seen.
    p.fillRect(QRectF(a, g.plot.top(), std::max(2.0, z - a), g.plot.height()), shade);
  }

  // Grid and axes: every 10 Hz and 10 dB.
  p.setPen(QPen(QColor(225, 225, 225), 1));
  // The small tolerance keeps the last line when rounding leaves the top a hair under a multiple
  // of 10.
  for (double hz = 0; hz <= g.top_hz + 1e-9; hz += 10)
    p.drawLine(QPointF(x_of_hz(g, hz), g.plot.top()), QPointF(x_of_hz(g, hz), g.plot.bottom()));
  for (double db = g.low_db; db <= g.high_db + 1e-9; db += kDbStep)
    p.drawLine(QPointF(g.plot.left(), y_of(db)), QPointF(g.plot.right(), y_of(db)));
  p.setPen(QColor(90, 90, 90));
  p.drawRect(g.plot);
  for (double hz = 0; hz <= g.top_hz + 1e-9; hz += 10) {
    const QString t = hz_text(hz);
    const double x = x_of_hz(g, hz);
    const double w = fm.horizontalAdvance(t) + 4;
    // Held inside the area: the last label would stand half beyond its right edge.
    const double left = std::min(x - w / 2, g.area.right() - w);
    p.drawText(QRectF(left, g.plot.bottom() + 2, w, fm.height()), Qt::AlignHCenter | Qt::AlignTop, t);
  }
  // The frequency axis's unit, in the corner under the power axis's labels.
  p.drawText(QRectF(g.area.left() + 2, g.plot.bottom() + 2, g.plot.left() - g.area.left(), fm.height()),
             Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Hz"));
  for (double db = g.low_db; db <= g.high_db + 1e-9; db += kDbStep)
    p.drawText(QRectF(g.area.left(), y_of(db) - fm.height() / 2.0, g.plot.left() - g.area.left() - 4, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(db));

  // Powers below the low end of the axis occur when the range was cut to 80 dB; the clip keeps
  // their lines from running through the labels.
  p.setClipRect(g.plot);
  // Without antialiasing, as the traces: antialiased lines cost ten times the whole update.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const signal::ChannelSpectrum& c : s.channels) {
    if (c.spectrum.segments == 0) continue;
    // The default chosen of -1 equals no channel index, so all lines are then thin.
    p.setPen(QPen(channel_colour(c.channel), static_cast<int>(c.channel) == chosen ? 2 : 1));
    QPolygonF line;
    // Ends the current line, so that a bin without power leaves a gap instead of a bridge across
    // it. A lone point between two gaps is not drawn.
    const auto flush = [&] {
      if (line.size() > 1) p.drawPolyline(line);
      line.clear();
    };
    for (std::size_t k = 1; k < c.spectrum.psd.size() && c.spectrum.frequencies[k] <= g.top_hz; ++k) {
      // Written as a negation so that NaN is caught too, which a test for psd <= 0 would let
      // through.
      if (!(c.spectrum.psd[k] > 0)) {
        flush();
        continue;
      }
      line << QPointF(x_of_hz(g, c.spectrum.frequencies[k]), y_of(db_of(c.spectrum.psd[k])));
    }
    flush();
  }
  // A second pass over the bands, so that the stream numbers lie on top of the channel lines.
  for (const review::PageBand& b : s.bands) {
    const double a = x_of_hz(g, std::min(b.low, g.top_hz));
    p.setPen(stream_colour(b.stream).darker(130));
    p.drawText(QPointF(a + 2, g.plot.top() + fm.ascent() + 1), QStringLiteral("%1").arg(b.stream));
  }
  if (cursor_hz) {
    p.setPen(QPen(QColor(200, 30, 30), 1, Qt::DashLine));
    const double x = x_of_hz(g, *cursor_hz);
    p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
  }
  // The legend: as many channels as the plot's height holds, down its right edge.
  int y = g.plot.top() + 2;
  for (const signal::ChannelSpectrum& c : s.channels) {
    // Stops before a row would cross the bottom: a plot 100 px high with 15 px text holds six
    // names, and further channels are left out of the legend.
    if (y + fm.height() > g.plot.bottom()) break;
    const QString name = label_of(labels, c.channel);
    const int w = fm.horizontalAdvance(name) + 20;
    const QRect box(g.plot.right() - w - 2, y, w, fm.height());
    p.fillRect(box, QColor(255, 255, 255, 210));
    p.fillRect(QRect(box.left() + 3, box.center().y() - 1, 12, 3), channel_colour(c.channel));
    p.setPen(Qt::black);
    p.drawText(box.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    y += fm.height();
  }
  p.restore();
}

// Builds the parts in a fixed order and joins them with semicolons into one sentence. Optional
// values are handled differently: a band without amplitude says so, while a missing theta/beta
// ratio is not mentioned.
QString spectrum_readout(const review::PageSpectrum& s, const QStringList& labels) {
  QStringList parts;
  parts << QStringLiteral("Spectrum of %1 - %2")
               .arg(QString::fromStdString(review::minutes_seconds(s.from)),
                    QString::fromStdString(review::minutes_seconds(s.to)));
  if (s.channels.empty()) return parts.front() + QStringLiteral(": no channel holds samples there.");
  for (const review::PageBand& b : s.bands) {
    const QString amplitude =
        b.amplitude ? QStringLiteral("%1 \u00b5V RMS").arg(*b.amplitude, 0, 'f', 2) : QStringLiteral("no amplitude");
    parts << QStringLiteral("stream %1, %2-%3 Hz on %4: %5")
                 .arg(b.stream)
                 .arg(hz_text(b.low), hz_text(b.high), label_of(labels, b.channel), amplitude);
  }
  if (s.theta_beta) parts << QStringLiteral("theta/beta %1").arg(*s.theta_beta, 0, 'f', 2);
  for (const signal::ChannelSpectrum& c : s.channels)
    if (c.spectrum.skipped > 0)
      parts << QStringLiteral("%1: %2 of %3 segments left out for artifacts")
                   .arg(label_of(labels, c.channel))
                   .arg(c.spectrum.skipped)
                   .arg(c.spectrum.skipped + c.spectrum.segments);
  return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString spectrum_at(const review::PageSpectrum& s, const QStringList& labels, double hz) {
  QStringList each;
  // Replaced by the frequency of the bin actually read, so that asking for 10.3 Hz at 0.5 Hz
  // spacing is headed "10.5 Hz". When no channel has data, the asked frequency stays.
  double shown = hz;
  for (const signal::ChannelSpectrum& c : s.channels) {
    if (c.spectrum.segments == 0 || c.spectrum.psd.empty()) continue;
    const std::size_t k = bin_near(c.spectrum, hz);
    shown = c.spectrum.frequencies[k];
    const double psd = c.spectrum.psd[k];
    each << label_of(labels, c.channel) + QLatin1Char(' ') +
                (psd > 0 ? QStringLiteral("%1 dB").arg(db_of(psd), 0, 'f', 1) : QStringLiteral("no power"));
  }
  return QStringLiteral("%1 Hz: ").arg(shown, 0, 'f', 1) + each.join(QStringLiteral(", "));
}

}  // namespace pravex::gui
