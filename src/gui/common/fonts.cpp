#include "gui/common/fonts.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include "gui/common/geometry.hpp"

namespace pravex::gui {

namespace {

QFont family_font(const QString& family) {
  QFont font(family);
  font.setStyleHint(QFont::Monospace);
  return font;
}

// The family of the first fixed font on the machine, found once: measuring every family
// costs a moment, and the answer does not change while the tool runs.
QString fallback_family() {
  static const QString found = [] {
    QStringList candidates{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")};
    candidates << QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const QString& family : QFontDatabase::families())
      if (QFontDatabase::isFixedPitch(family)) candidates << family;
    for (const QString& family : QFontDatabase::families()) candidates << family;
    for (const QString& family : candidates)
      if (QFontDatabase::hasFamily(family) && has_equal_advances(family_font(family))) return family;
    // No installed font is fixed: the platform's choice still lines up better than most.
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return found;
}

}  // namespace

bool has_equal_advances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal first = metrics.horizontalAdvance(QLatin1Char(' '));
  if (first <= 0) return false;
  for (char c = '!'; c <= '~'; ++c)
    if (metrics.horizontalAdvance(QLatin1Char(c)) != first) return false;
  return true;
}

QFont fixed_font(const QString& family, int point_size) {
  QFont font;
  if (!family.isEmpty() && QFontDatabase::hasFamily(family) && has_equal_advances(family_font(family))) {
    font = family_font(family);
  } else {
    font = family_font(fallback_family());
  }
  font.setFixedPitch(true);
  // The suite's point sizes are for its usual font; a larger desktop font enlarges them alike.
  if (point_size > 0) font.setPointSize(font_scaled_points(nullptr, point_size));
  return font;
}

}  // namespace pravex::gui
