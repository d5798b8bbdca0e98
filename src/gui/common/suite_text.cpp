/*
 * Converts between QString and two 8-bit encodings, the suite's code page for text and the
 * system's local one for paths. Encoding yields either the whole text or the first character
 * refused, which refused_character_message() turns into a sentence for the user.
 */
#include "gui/common/suite_text.hpp"

#include "common/code_page.hpp"

namespace pravex::gui {

QString suite_text(std::string_view bytes) { return QString::fromStdU16String(common::code_page_to_utf16(bytes)); }

QString path_setting_text(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

SuiteBytes path_setting_bytes(const QString& text) {
  SuiteBytes out;
  const QByteArray encoded = text.toLocal8Bit();
  // The encoder may substitute a character without failing, so an unchanged round trip is the
  // proof that the bytes hold the text.
  if (QString::fromLocal8Bit(encoded) == text) {
    out.bytes = encoded.toStdString();
    return out;
  }
  // The first character the local encoding does not give back.
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is tested as one character, since neither half encodes alone.
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString one = text.mid(i, n);
    if (QString::fromLocal8Bit(one.toLocal8Bit()) != one) {
      out.refused = one;
      return out;
    }
    i += n - 1;
  }
  // Each character passed alone though the whole did not; naming the first keeps the result a
  // refusal.
  out.refused = text.left(1);
  return out;
}

QString outcome_text(const common::Outcome& outcome) {
  const QString sentence = suite_text(outcome.sentence);
  if (outcome.file.empty()) return sentence;
  return QString::fromLocal8Bit(outcome.file) + QStringLiteral(": ") + sentence;
}

SuiteBytes suite_bytes(const QString& text) {
  SuiteBytes out;
  common::CodePageBytes encoded = common::utf16_to_code_page(text.toStdU16String());
  if (encoded)
    out.bytes = std::move(encoded.bytes);
  else
    out.refused = QString::fromStdU16String(encoded.refused);
  return out;
}

QString refused_character_message(const QString& field, const QString& character) {
  char32_t code = 0;
  if (character.size() == 2)
    code = QChar::surrogateToUcs4(character[0], character[1]);
  else if (!character.isEmpty())
    code = character[0].unicode();
  // Padded to four digits, so code 0x141 reads 0141.
  const QString hex = QStringLiteral("%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
  return QStringLiteral("\"%1\" (U+%2) in \"%3\" cannot be stored: the suite's files hold only %4.")
      .arg(character, hex, field, QString::fromStdString(common::code_page_characters()));
}

}  // namespace pravex::gui
