#pragma once
// The look the charts share: colours, the title line, shaded bands and mark flags.

#include <QColor>
#include <QString>
#include <cstddef>

class QCustomPlot;

namespace pravex::gui::charts {

inline const QColor kRewardColor{110, 160, 210};
inline const QColor kFeedbackShade{90, 190, 90, 45};

// A colour per series that stays apart from its neighbours (and from the reward bars).
QColor series_color(std::size_t index);

// A bold title line above the axis rectangle.
void add_title(QCustomPlot* plot, const QString& text);
// A band over the whole height between x0 and x1 (plot coordinates), under the data, with
// `label` at its top.
void add_band(QCustomPlot* plot, double x0, double x1, const QColor& shade, const QString& label);
// A dashed line over the whole height at x with a flag holding `label` near its top;
// neighbouring flags take rows 0, 1, 2 so that their labels do not cover each other.
void add_flag(QCustomPlot* plot, double x, const QString& label, std::size_t row);

}  // namespace pravex::gui::charts
