#include "gui/report/report_charts.hpp"

#include <qcustomplot.h>

#include <cmath>
#include <set>

#include "gui/charts/chart_style.hpp"
#include "gui/charts/progress_chart.hpp"
#include "gui/charts/session_chart.hpp"
#include "session/figures_text.hpp"

namespace pravex::gui::report {

namespace {

// The size the charts are laid out at before they are scaled onto the page: fonts and
// lines keep the proportions they have on screen.
constexpr int kPlotWidth = 960;

QString text_of(const std::string& s) { return QString::fromStdString(s); }

// A font in pixels of the plot as a screen would show it.  The painter's scale then takes
// text along with the lines: a font in points would be sized for the device's resolution
// on its own and come out many times too large on a 600 dpi page.
QFont in_pixels(QFont f) {
  if (f.pointSizeF() > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pointSizeF() * 96 / 72))));
  return f;
}

void fonts_in_pixels(QCustomPlot& plot) {
  for (QCPAxisRect* rect : plot.axisRects())
    for (QCPAxis* axis : rect->axes()) {
      axis->setLabelFont(in_pixels(axis->labelFont()));
      axis->setTickLabelFont(in_pixels(axis->tickLabelFont()));
      axis->setSelectedLabelFont(in_pixels(axis->selectedLabelFont()));
      axis->setSelectedTickLabelFont(in_pixels(axis->selectedTickLabelFont()));
    }
  // Every legend (the plot's and those inside the panels) and every text element, wherever
  // it lies in the layout.
  for (QCPLayoutElement* e : plot.plotLayout()->elements(true)) {
    if (auto* legend = qobject_cast<QCPLegend*>(e)) {
      legend->setFont(in_pixels(legend->font()));
      legend->setSelectedFont(in_pixels(legend->selectedFont()));
      for (int i = 0; i < legend->itemCount(); ++i) {
        QCPAbstractLegendItem* item = legend->item(i);
        item->setFont(in_pixels(item->font()));
        item->setSelectedFont(in_pixels(item->selectedFont()));
      }
    } else if (auto* text = qobject_cast<QCPTextElement*>(e)) {
      text->setFont(in_pixels(text->font()));
      text->setSelectedFont(in_pixels(text->selectedFont()));
    }
  }
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* text = qobject_cast<QCPItemText*>(plot.item(i))) {
      text->setFont(in_pixels(text->font()));
      text->setSelectedFont(in_pixels(text->selectedFont()));
    }
}

// A see-through colour as the opaque one it shows over white: PDF/A-1 has no transparency,
// so Qt would paint a shade at full strength over what lies under it.
QColor over_white(const QColor& c) {
  if (c.alpha() == 255) return c;
  const double a = c.alphaF();
  auto mix = [a](int v) { return static_cast<int>(std::lround(v * a + 255 * (1 - a))); };
  return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

QBrush opaque(QBrush b) {
  if (b.style() != Qt::NoBrush) b.setColor(over_white(b.color()));
  return b;
}

void shades_opaque(QCustomPlot& plot) {
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* rect = qobject_cast<QCPItemRect*>(plot.item(i))) rect->setBrush(opaque(rect->brush()));
  for (int i = 0; i < plot.plottableCount(); ++i) {
    QCPAbstractPlottable* p = plot.plottable(i);
    p->setBrush(opaque(p->brush()));
    QPen pen = p->pen();
    pen.setColor(over_white(pen.color()));
    p->setPen(pen);
  }
}

void paint_plot(QCPPainter& painter, QCustomPlot& plot, const QRectF& target) {
  fonts_in_pixels(plot);
  shades_opaque(plot);
  const int height = static_cast<int>(std::lround(kPlotWidth * target.height() / target.width()));
  plot.resize(kPlotWidth, height);
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / kPlotWidth, target.height() / height);
  plot.toPainter(&painter, kPlotWidth, height);
  painter.restore();
}

}  // namespace

void fill_spectrum_plot(QCustomPlot& plot, const analysis::ChannelSpectrum& c) {
  constexpr double kTop = 40;
  QVector<double> x, y;
  double highest = 0;
  if (c.spectrum)
    for (std::size_t k = 0; k < c.spectrum->frequencies.size() && c.spectrum->frequencies[k] <= kTop; ++k) {
      x.push_back(c.spectrum->frequencies[k]);
      y.push_back(std::sqrt(std::max(0.0, c.spectrum->psd[k])));
      highest = std::max(highest, y.back());
    }
  for (std::size_t b = 0; b < std::size(analysis::kClassicBands); ++b) {
    const analysis::ClassicBand& band = analysis::kClassicBands[b];
    QColor shade = charts::series_color(b);
    shade.setAlpha(40);
    charts::add_band(&plot, band.low, band.high, shade);
    // The band's name at its top, in its own hue.
    auto* name = new QCPItemText(&plot);
    name->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    name->position->setCoords((band.low + band.high) / 2, 0.01);
    name->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
    name->setText(QString::fromLatin1(band.name));
    name->setColor(charts::band_number_color(shade));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
  }
  QCPGraph* g = plot.addGraph();
  g->setData(x, y, true);
  g->setPen(QPen(QColor(30, 30, 30), 1.5));
  plot.xAxis->setRange(0, kTop);
  plot.xAxis->setLabel(QStringLiteral("Frequency (Hz)"));
  plot.yAxis->setLabel(QStringLiteral("Amplitude density (\u00b5V/\u221aHz)"));
  plot.yAxis->setRange(0, highest > 0 ? highest * 1.15 : 1);
  const QString site = c.site.empty() ? QString() : QStringLiteral(" (%1)").arg(text_of(c.site));
  charts::add_title(&plot, QStringLiteral("Channel %1%2, feedback time").arg(c.channel + 1).arg(site));
}

void draw_chart(QCPPainter& painter, const pravex::report::Chart& chart, const ReportCharts& charts,
                const QRectF& target) {
  using pravex::report::ChartKind;
  switch (chart.kind) {
    case ChartKind::session: {
      if (!charts.session) return;
      // The chart window's own drawing, so the page hatches the spans as the screen does.
      charts::SessionChart window(nullptr, *charts.session, charts.brain,
                                  charts.suggestions ? *charts.suggestions : std::vector<artifacts::ArtifactSpan>{});
      // The report's heading and figures say what the title says; without it the chart
      // keeps its page width for the plot and the legend.
      QCPLayoutGrid* grid = window.plot()->plotLayout();
      for (int i = grid->elementCount() - 1; i >= 0; --i)
        if (qobject_cast<QCPTextElement*>(grid->elementAt(i))) grid->removeAt(i);
      grid->simplify();
      paint_plot(painter, *window.plot(), target);
      return;
    }
    case ChartKind::progress_rewards:
    case ChartKind::progress_brain: {
      if (!charts.progress || !charts.protocols || chart.index >= charts.protocols->size()) return;
      charts::ProgressChart window(nullptr, charts.client, *charts.progress, (*charts.protocols)[chart.index]);
      if (chart.kind == ChartKind::progress_brain) window.show_view(charts::ProgressView::brain);
      paint_plot(painter, *window.plot(), target);
      return;
    }
    case ChartKind::spectrum: {
      if (!charts.spectra || chart.index >= charts.spectra->size()) return;
      QCustomPlot plot;
      fill_spectrum_plot(plot, (*charts.spectra)[chart.index]);
      paint_plot(painter, plot, target);
      return;
    }
  }
}

}  // namespace pravex::gui::report
