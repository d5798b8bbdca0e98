#pragma once
// The one crossing between the suite's 8-bit text (file contents, settings, messages of
#include "gui/common/suite_text.hpp"
// core) and QString: ISO 8859-1 here, the system's 8-bit code page on Windows, where the
// suite's files were written in it.
//
//   label->setText(suite_text(record.value_or("client.name", "")));

#include <QString>
#include <string>
#include <string_view>

namespace pravex::gui {

inline QString suite_text(std::string_view text) {
#ifdef _WIN32
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
#else
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
#endif
}

inline std::string suite_bytes(const QString& text) {
#ifdef _WIN32
  const QByteArray bytes = text.toLocal8Bit();
#else
  const QByteArray bytes = text.toLatin1();
#endif
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace pravex::gui
