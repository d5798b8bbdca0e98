#include "gui/common/select_destination.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <algorithm>
#include <system_error>
#include <utility>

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

  // The stock chooser disables its accept button while the name field names no existing
  // folder, so a new folder could be taken with Return only.  Whenever it does so for a
  // name that would be created, the button is enabled again (queued, after its own update).
  if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) ok_ = b;
  }
  if (ok_) ok_->installEventFilter(this);
  // The stock chooser leaves some of its views without a name a screen reader can say.
  const std::pair<const char*, const char*> names[] = {
      {"lookInCombo", "Look in"}, {"sidebar", "Places"},           {"listView", "Folders"},
      {"treeView", "Folders"},    {"fileNameEdit", "Folder name"}, {"fileTypeCombo", "Files of type"}};
  for (const auto& [object, name] : names)
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(object)); w != nullptr && w->accessibleName().isEmpty())
      w->setAccessibleName(QString::fromLatin1(name));
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    connect(edit, &QLineEdit::textChanged, this, [this] { refresh_ok_later(); });
  connect(this, &QFileDialog::directoryEntered, this, [this] { widen_for_path(); });
  // The size, type and date columns as wide as what they hold, so no date is cut short.
  if (auto* model = findChild<QFileSystemModel*>()) {
    connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
      if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView")); tree != nullptr && tree->model() != nullptr)
        for (int column = 1; column < tree->model()->columnCount(); ++column) tree->resizeColumnToContents(column);
    });
  }
}

void DestinationDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  widen_for_path();
}

void DestinationDialog::widen_for_path() {
  // The folder is named in full in the "Look in" menu; the stock size cuts a long path
  // (or any path at a large font) to its end.
  auto* look_in = findChild<QComboBox*>(QStringLiteral("lookInCombo"));
  if (look_in == nullptr || !isVisible()) return;
  QStyleOptionComboBox option;
  option.initFrom(look_in);
  const QRect room =
      look_in->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, look_in);
  int need = look_in->fontMetrics().size(Qt::TextSingleLine, look_in->currentText()).width();
  if (!look_in->itemIcon(look_in->currentIndex()).isNull()) need += look_in->iconSize().width() + 4;
  const int missing = need - room.width();
  if (missing <= 0) return;
  const int most = screen() != nullptr ? screen()->availableGeometry().width() : width() + missing;
  resize(std::min(width() + missing, std::max(width(), most)), height());
}

QString DestinationDialog::typed_new_folder() const {
  const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = edit ? edit->text().trimmed() : QString();
  if (typed.isEmpty()) return {};
  const QString full = QDir::cleanPath(QDir(directory()).absoluteFilePath(typed));
  return QFileInfo::exists(full) ? QString() : full;
}

void DestinationDialog::refresh_ok_later() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (ok_ && !ok_->isEnabled() && !typed_new_folder().isEmpty()) ok_->setEnabled(true);
      },
      Qt::QueuedConnection);
}

bool DestinationDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ok_ && event->type() == QEvent::EnabledChange && !ok_->isEnabled()) refresh_ok_later();
  return QFileDialog::eventFilter(watched, event);
}

void DestinationDialog::accept() {
  // The name field holds what the user typed: a name under the shown folder or a whole
  // path.  A folder that does not exist yet is taken as it stands; everything else goes
  // the stock way (an existing folder is chosen, or opened when it was double-clicked).
  if (const QString full = typed_new_folder(); !full.isEmpty()) {
    chosen_ = full;
    QDialog::accept();
    return;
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
