#include "gui/common/fonts.hpp"

#include <QFontDatabase>

namespace pravex::gui {

QFont fixed_font(const QString& family, int point_size) {
  QFont font;
  if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
    font = QFont(family);
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  }
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  if (point_size > 0) font.setPointSize(point_size);
  return font;
}

}  // namespace pravex::gui
