#pragma once
// Drawing the spectrum of a review page: each channel's Welch density as a line of dB
// uV^2/Hz over 0 Hz to the panel's top frequency, each stream's band in force shaded in
// the stream's colour, a frequency cursor, and the channels' colours as a legend.  The
// window's panel and the saved page both draw through it, and both read out the same text.
//
//   const SpectrumGeometry g = spectrum_geometry(rect, spectrum, painter.fontMetrics());
//   paint_spectrum(painter, g, spectrum, labels, hover_hz);
//   spectrum_readout(spectrum, labels);     // "10:00 - 10:10: stream 0 12-15 Hz on C4 ..."

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include "review/page_psd.hpp"

namespace pravex::gui {

struct SpectrumGeometry {
  QRect area;
  QRect plot;  // inside the axes
  double top_hz = 60;
  double low_db = -20, high_db = 40;
};

SpectrumGeometry spectrum_geometry(QRect area, const review::PageSpectrum& s, const QFontMetrics& metrics);
double x_of_hz(const SpectrumGeometry& g, double hz);
double hz_at_x(const SpectrumGeometry& g, double x);

// The colour of a feedback stream, and of a channel's line.
QColor stream_colour(unsigned stream);
QColor channel_colour(std::size_t channel);

// `labels[k]`: the name of channel index k.  `chosen`: a channel drawn thicker.
void paint_spectrum(QPainter& painter, const SpectrumGeometry& g, const review::PageSpectrum& s,
                    const QStringList& labels, std::optional<double> cursor_hz = std::nullopt, int chosen = -1);

// The stretch, each stream's band with its amplitude on its channel, the theta/beta ratio
// and what artifacts left out, as sentences a screen reader reads.
QString spectrum_readout(const review::PageSpectrum& s, const QStringList& labels);
// "10.0 Hz: C3 12.3 dB, Cz 4.1 dB": every channel's density at the bin nearest `hz`.
QString spectrum_at(const review::PageSpectrum& s, const QStringList& labels, double hz);

}  // namespace pravex::gui
