#pragma once
// The look the charts share: colours, the title line, shaded bands and mark flags.

#include <QColor>
#include <QString>
#include <cstddef>

class QCustomPlot;
class QCPItemText;

namespace pravex::gui::charts {

inline const QColor kRewardColor{110, 160, 210};
inline const QColor kFeedbackShade{90, 190, 90, 45};

// A colour per series that stays apart from its neighbours (and from the reward bars).
QColor series_color(std::size_t index);

// A bold title line above the axis rectangle, a little larger than the plot's font.
void add_title(QCustomPlot* plot, const QString& text);
// A band over the whole height between x0 and x1 (plot coordinates), under the data.
void add_band(QCustomPlot* plot, double x0, double x1, const QColor& shade);
// The colour of a band's number: the band's own hue, opaque and dark enough to read.
QColor band_number_color(const QColor& shade);
// A dashed line over the whole height at x, where a mark's flag hangs (chart_labels.hpp).
void add_mark_line(QCustomPlot* plot, double x);
// What a mark's flag looks like.
void style_flag(QCPItemText* flag);

}  // namespace pravex::gui::charts
