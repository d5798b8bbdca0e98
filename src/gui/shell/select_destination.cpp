#include "gui/shell/select_destination.hpp"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <system_error>

#include "gui/common/message_dialog.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

namespace {

// The nearest folder of `p` that exists, so the chooser opens somewhere sensible even
// when the export folder has not been made yet.
fs::path existing_ancestor(fs::path p) {
  std::error_code ec;
  while (!p.empty() && !fs::is_directory(p, ec)) {
    if (p == p.parent_path()) return {};
    p = p.parent_path();
  }
  return p;
}

}  // namespace

DestinationDialog::DestinationDialog(QWidget* parent, const fs::path& start) : QFileDialog(parent) {
  setWindowTitle(suite_text(kDestinationTitle));
  setObjectName(QStringLiteral("destination_dialog"));
  // The stock widget dialog, not the desktop's: it must accept new folder names and be
  // drivable the same way on every platform.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ShowDirsOnly, true);
  setFileMode(QFileDialog::Directory);
  setAcceptMode(QFileDialog::AcceptOpen);
  setLabelText(QFileDialog::Accept, tr("OK"));
  const fs::path here = existing_ancestor(start);
  if (!here.empty()) setDirectory(to_qstring(here));
  std::error_code ec;
  if (!start.empty() && !fs::is_directory(start, ec)) selectFile(to_qstring(start));
}

void DestinationDialog::accept() {
  // The name field holds what the user typed: a name under the shown folder or a whole
  // path.  A folder that does not exist yet is taken as it stands; everything else goes
  // the stock way (an existing folder is chosen, or opened when it was double-clicked).
  const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = edit ? edit->text().trimmed() : QString();
  if (!typed.isEmpty()) {
    const QString full = QDir::cleanPath(QDir(directory()).absoluteFilePath(typed));
    if (!QFileInfo::exists(full)) {
      chosen_ = full;
      QDialog::accept();
      return;
    }
  }
  const QStringList files = selectedFiles();
  chosen_ = files.isEmpty() ? QString() : QDir::cleanPath(files.first());
  QFileDialog::accept();
}

std::string create_destination(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(folder, ec)) return "not a folder";
  return {};
}

std::optional<fs::path> SelectDestination(QWidget* root, const config::Edict& edict) {
  DestinationDialog dialog(root, edict.EXPORTPATH);
  if (dialog.exec() != QDialog::Accepted || dialog.chosen().trimmed().isEmpty()) return std::nullopt;
  const fs::path folder = to_path(dialog.chosen());
  if (const std::string why = create_destination(folder); !why.empty()) {
    show_message(
        root, MessageKind::error, QStringLiteral("Folder not created"),
        QStringLiteral("Cannot create the folder\n%1\n%2").arg(to_qstring(folder), QString::fromStdString(why)));
    return std::nullopt;
  }
  return folder;
}

}  // namespace pravex::gui
