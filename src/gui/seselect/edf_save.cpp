#include "gui/seselect/edf_save.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QProgressDialog>
#include <QThread>

#include "actions/edf_export.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/qt_paths.hpp"

namespace pravex::gui {

bool save_range_as_edf(QWidget* parent, const std::filesystem::path& recording, std::optional<double> from,
                       std::optional<double> to, const QString& target, const std::filesystem::path& folder) {
  QString chosen = target;
  if (chosen.isEmpty()) {
    std::error_code ec;
    const std::filesystem::path where =
        !folder.empty() && std::filesystem::is_directory(folder, ec) ? folder : recording.parent_path();
    const QString suggested = to_qstring(where / (recording.stem().string() + ".edf"));
    // Qt's own dialog, not the platform's: the same keys everywhere, and tests can answer it.
    QFileDialog dialog(parent, QString::fromUtf8(kEdfDialogTitle), suggested,
                       QStringLiteral("EDF+ files (*.edf);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("edf"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front();
  }
  edf::EdfOptions options;
  options.from = from;
  options.to = to;
  const std::filesystem::path out = to_path(chosen);

  // The export runs on a thread of its own; the box turns (no known end) until it is done.
  QProgressDialog box(QStringLiteral("Writing %1 ...").arg(chosen), QString(), 0, 0, parent);
  box.setWindowTitle(QString::fromUtf8(kEdfDialogTitle));
  box.setWindowModality(Qt::WindowModal);
  box.setMinimumDuration(300);
  box.setValue(0);
  actions::EdfExport done;
  QEventLoop wait;
  QThread* worker = QThread::create([&] { done = actions::export_edf(recording, out, options); });
  QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
  worker->start();
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  worker->wait();
  delete worker;
  box.reset();

  if (!done.outcome) {
    show_message(parent, MessageKind::warning, QString::fromUtf8(kEdfDialogTitle),
                 QString::fromStdString(done.outcome.message()));
    return false;
  }
  if (!done.notes.empty()) {
    QString text = QStringLiteral("%1 written; left out:").arg(chosen);
    for (const std::string& note : done.notes) text += QLatin1Char('\n') + QString::fromStdString(note);
    show_message(parent, MessageKind::information, QString::fromUtf8(kEdfDialogTitle), text);
  }
  return true;
}

}  // namespace pravex::gui
