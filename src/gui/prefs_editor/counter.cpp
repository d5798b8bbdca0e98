/*
 * Steps the typed text itself: the entry is parsed by kind, the step count added and the result
 * written back, while text that does not parse is left as it stands.
 */
#include "gui/prefs_editor/counter.hpp"

#include <QLineEdit>
#include <cmath>

#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/value_text.hpp"

namespace pravex::gui {

Counter::Counter(Kind kind, QWidget* parent) : QAbstractSpinBox(parent), kind_(kind) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
}

QString Counter::text_value() const { return lineEdit()->text(); }
void Counter::set_text_value(const QString& text) { lineEdit()->setText(text); }

QValidator::State Counter::validate(QString&, int&) const { return QValidator::Acceptable; }

void Counter::stepBy(int steps) {
  const std::string text = suite_bytes(text_value()).bytes;  // a refused text is no number
  switch (kind_) {
    case Kind::integer:
      // Below 2^62 in size, a number plus any int step still fits in 64 bits.
      if (auto n = parse_whole(text); n && std::abs(*n) < (std::int64_t{1} << 62))
        set_text_value(QString::number(*n + steps));
      break;
    case Kind::real:
      // Twelve significant digits keep binary rounding noise out of the entry.
      if (auto d = parse_real(text)) set_text_value(QString::number(*d + steps, 'g', 12));
      break;
    case Kind::hex: {
      bool ok = false;
      QString digits = text_value().trimmed();
      const bool prefixed = digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
      if (prefixed) digits = digits.mid(2);
      const qlonglong n = digits.toLongLong(&ok, 16);
      // A step that would go below zero changes nothing. "0x0F" stepped up once becomes "0x10"; a
      // typed "0X" prefix comes back as "0x".
      if (ok && n + steps >= 0)
        set_text_value((prefixed ? QStringLiteral("0x") : QString()) + QString::number(n + steps, 16).toUpper());
      break;
    }
  }
}

}  // namespace pravex::gui
