#include "gui/common/colour_text.hpp"

namespace pravex::gui {

QColor colour_of(const QString& text) {
  const QString t = text.trimmed();
  // Qt reads "#rrggbb" and names; the hexadecimal form is the same digits after "0x".
  if (t.size() == 8 && (t.startsWith(QStringLiteral("0x")) || t.startsWith(QStringLiteral("0X"))))
    return QColor(QStringLiteral("#") + t.mid(2));
  return QColor(t);
}

}  // namespace pravex::gui
