#pragma once
// Paths between std::filesystem and Qt without going through the local 8-bit code page.

#include <QString>
#include <filesystem>

namespace pravex::gui {

inline QString to_qstring(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.generic_u16string());
}
inline std::filesystem::path to_path(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

}  // namespace pravex::gui
