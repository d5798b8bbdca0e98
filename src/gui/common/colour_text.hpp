#pragma once
// The colour a colour text of the suite stands for: a colour name ("navy"), "#rrggbb", or
// the hexadecimal form "0xRRGGBB" of the "hexcolor" preferences.  Anything else gives an
// invalid QColor, which a caller answers with its own colour.
//
//   const QColor c = colour_of(QStringLiteral("0xF0F0E0"));   // c.isValid()

#include <QColor>
#include <QString>

namespace pravex::gui {

QColor colour_of(const QString& text);

}  // namespace pravex::gui
