#include "gui/common/recording_dialog.hpp"

#include <QDir>
#include <QFileDialog>

namespace pravex::gui {

QString ask_for_recording(QWidget* parent, const QString& folder) {
  // Qt's own dialog, not the platform's: a platform dialog matches the filter with the
  // platform's case rule (on Linux, exact case), which would hide "x.Raw".
  QFileDialog dialog(parent, QString::fromLatin1(kOpenRecordingTitle), folder, QString::fromLatin1(kRecordingFilter));
  dialog.setObjectName(QStringLiteral("recording_dialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace pravex::gui
