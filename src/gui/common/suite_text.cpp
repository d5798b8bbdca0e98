#include "gui/common/suite_text.hpp"

#include <QStringDecoder>
#include <QStringEncoder>

namespace pravex::gui {

namespace {

#ifdef _WIN32
constexpr QStringConverter::Encoding kSuiteEncoding = QStringConverter::System;
constexpr const char* kSuiteCharacters = "the characters of this system's code page";
#else
constexpr QStringConverter::Encoding kSuiteEncoding = QStringConverter::Latin1;
constexpr const char* kSuiteCharacters = "ISO 8859-1 characters";
#endif

QByteArray encoded(QStringView text) {
  QStringEncoder encode(kSuiteEncoding);
  return encode(text);
}

QString decoded(QByteArrayView bytes) {
  QStringDecoder decode(kSuiteEncoding);
  return decode(bytes);
}

// True when the code page gives the character back as it was (its encoders put "?" or a
// look-alike in the place of what they cannot hold, and say nothing).
bool round_trips(QStringView character) { return decoded(encoded(character)) == character; }

}  // namespace

QString suite_text(std::string_view bytes) {
  return decoded(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

SuiteBytes suite_bytes(const QString& text) {
  SuiteBytes out;
  const QByteArray bytes = encoded(text);
  if (decoded(bytes) == text) {
    out.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return out;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QStringView character = QStringView(text).mid(i, length);
    if (!round_trips(character)) {
      out.refused = character.toString();
      return out;
    }
    i += length - 1;
  }
  // Each character alone comes back but the whole does not (a code page with shift states).
  out.refused = text;
  return out;
}

QString refused_character_message(const QString& field, const QString& character) {
  char32_t code = 0;
  if (character.size() == 2)
    code = QChar::surrogateToUcs4(character[0], character[1]);
  else if (!character.isEmpty())
    code = character[0].unicode();
  const QString hex = QStringLiteral("%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
  return QStringLiteral("\"%1\" (U+%2) in \"%3\" cannot be stored: the suite's files hold only %4.")
      .arg(character, hex, field, QString::fromLatin1(kSuiteCharacters));
}

}  // namespace pravex::gui
