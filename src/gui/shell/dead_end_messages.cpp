/*
 * Builds the texts of three warnings from the values passed in, without showing anything or
 * touching the disk. Where several values go into one template they are passed to a single arg
 * call, which fills all places in one pass, so a "%1" inside a path or reason stays as it is.
 */
#include "gui/shell/dead_end_messages.hpp"

#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

QString no_recording_text(const std::string& code, const std::string& pcode, const std::filesystem::path& folder,
                          const RecordingScan& scan) {
  const QString who =
      pcode.empty() ? suite_text(code) : QStringLiteral("%1 (%2)").arg(suite_text(code), suite_text(pcode));
  QString text = QStringLiteral("No recording of client %1 can be listed.\nFolder: %2").arg(who, to_qstring(folder));
  if (scan.examined == 0) return text + QStringLiteral("\nIt holds no recording files (*.RAW).");
  // Both counts are unsigned, so listed must not exceed examined. With examined 3 and listed 0 the
  // text says "3 files were left out"; with examined 1 it takes the singular form.
  const std::size_t left_out = scan.examined - scan.listed;
  text += left_out == 1 ? QStringLiteral("\n1 file was left out")
                        : QStringLiteral("\n%1 files were left out").arg(static_cast<qulonglong>(left_out));
  // The name and the cause are each optional, and the full stop is added only at the end, so the
  // sentence closes properly after any of them.
  if (!scan.first_left_out.empty()) {
    text += QStringLiteral("; the first, %1").arg(to_qstring(scan.first_left_out.filename()));
    if (!scan.first_cause.empty()) text += QStringLiteral(": ") + QString::fromStdString(scan.first_cause);
  }
  return text + QLatin1Char('.');
}

QString installation_warning_text(const std::filesystem::path& install_dir, bool exists) {
  const QString what = exists ? QStringLiteral("holds none of the suite's folders (BIN, CLIENTS, Preferences, ...)")
                              : QStringLiteral("does not exist");
  return QStringLiteral(
             "The installation folder\n%1\n%2.\nChoose the suite's installation folder (it is remembered for the "
             "next start), open a recording without one, or go on with the default folders.\nThe folder can also be "
             "named when the tool starts: --install-dir DIR.")
      .arg(to_qstring(install_dir), what);
}

QString options_not_written_text(const std::filesystem::path& path, const std::string& reason) {
  return QStringLiteral("The options cannot be saved to\n%1\n%2\nThey apply until the tool ends.")
      .arg(to_qstring(path), QString::fromStdString(reason));
}

}  // namespace pravex::gui
