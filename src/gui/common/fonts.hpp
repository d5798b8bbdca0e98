#pragma once
// Fonts named by family and point size ("FIXFONT" is "Lucida Console" 10).  A family that
// is not installed falls back to a font whose printable ASCII characters all have the same
// advance, so lists that line up in columns keep doing so on machines without the Windows
// fonts.  Whether a font is fixed is measured, not taken from the font's own claim: some
// monospaced families (Noto Sans Mono) do not call themselves fixed-pitch, and some that
// do are not when a glyph comes from another font.

#include <QFont>
#include <QString>

#include "gui/common/suite_text.hpp"

namespace pravex::gui {

inline constexpr const char* kFixedFamily = "Lucida Console";
inline constexpr int kFixedPointSize = 10;

// The family at the size when installed and fixed; otherwise the first fixed one of
// DejaVu Sans Mono, Liberation Mono, the platform's fixed font and the other installed
// families, at the size.  The size grows with an application font larger than the usual
// one, as the fixed window sizes do (font_scaled_points in geometry.hpp).
QFont fixed_font(const QString& family = suite_text(kFixedFamily), int point_size = kFixedPointSize);

// True when every printable ASCII character (blank to tilde) advances by the same width.
bool has_equal_advances(const QFont& font);

}  // namespace pravex::gui
