/*
 * Keeps a few user choices in one ini file, which every getter and setter opens afresh through a
 * temporary settings object, so no state is held here between calls. Paths are stored as Qt
 * strings and turned back on reading. Setters sync before they return, so a later crash does not
 * lose the choice.
 */
#include "gui/common/remembered_choices.hpp"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "config/installation.hpp"
#include "gui/common/qt_paths.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstallationKey = "installation";
constexpr const char* kRecentKey = "review/recent";
constexpr const char* kFiltersKey = "review/filters";

// Returned by value although QSettings cannot be copied: this needs C++17's guaranteed elision, so
// keep it a single return expression.
QSettings memory() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QSettings(QDir(folder).filePath(QStringLiteral("pravex/pravex.ini")), QSettings::IniFormat);
}

}  // namespace

std::optional<fs::path> remembered_installation() {
  const QString text = memory().value(QString::fromLatin1(kInstallationKey)).toString();
  if (text.isEmpty()) return std::nullopt;
  return to_path(text);
}

void remember_installation(const fs::path& folder) {
  QSettings settings = memory();
  // Made absolute because the next run may start in another working directory.
  settings.setValue(QString::fromLatin1(kInstallationKey), to_qstring(fs::absolute(folder)));
  settings.sync();
}

fs::path starting_installation(const fs::path& named, bool given) {
  if (given || config::check_installation(named) == config::InstallationState::usable) return named;
  const auto remembered = remembered_installation();
  if (remembered && config::check_installation(*remembered) == config::InstallationState::usable) return *remembered;
  return named;
}

std::vector<fs::path> recent_recordings() {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const QString& text : memory().value(QString::fromLatin1(kRecentKey)).toStringList()) {
    const fs::path path = to_path(text);
    // The error code overload skips an unreadable path instead of throwing; the stored list keeps
    // it, so it can reappear later.
    if (fs::is_regular_file(path, ec)) out.push_back(path);
  }
  return out;
}

void remember_recording(const fs::path& recording) {
  std::error_code ec;
  fs::path absolute = fs::absolute(recording, ec);
  if (ec) absolute = recording;
  const QString text = to_qstring(absolute);
  QSettings settings = memory();
  QStringList list = settings.value(QString::fromLatin1(kRecentKey)).toStringList();
  // Removing first avoids duplicates: reopening the third of 8 keeps 8, while a new one makes 9
  // and drops the oldest.
  list.removeAll(text);
  list.prepend(text);
  while (list.size() > kRecentRecordings) list.removeLast();
  settings.setValue(QString::fromLatin1(kRecentKey), list);
  settings.sync();
}

QString remembered_filters() { return memory().value(QString::fromLatin1(kFiltersKey)).toString(); }

void remember_filters(const QString& text) {
  QSettings settings = memory();
  settings.setValue(QString::fromLatin1(kFiltersKey), text);
  settings.sync();
}

}  // namespace pravex::gui
