#pragma once
// Fonts named by family and point size ("FIXFONT" is "Lucida Console" 10).  A family that
// is not installed falls back: a fixed-pitch family to the platform's fixed font, so lists
// that line up in columns keep doing so on machines without the Windows fonts.

#include <QFont>
#include <QString>

#include "gui/common/suite_text.hpp"

namespace pravex::gui {

inline constexpr const char* kFixedFamily = "Lucida Console";
inline constexpr int kFixedPointSize = 10;

// The family at the size when installed; otherwise the platform's fixed font at the size.
QFont fixed_font(const QString& family = suite_text(kFixedFamily), int point_size = kFixedPointSize);

}  // namespace pravex::gui
