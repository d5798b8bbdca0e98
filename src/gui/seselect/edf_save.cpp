/*
 * Takes a range from its caller to a written EDF+ file and a report of the result. The target name
 * either comes in or is asked for in a dialog, which may also change the choices; both then go
 * into the export's options. A worker thread writes the file while a local event loop keeps the
 * window painted, and the call returns only after the closing message box is answered.
 */
#include "gui/seselect/edf_save.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include "export/edf_export.hpp"
#include "export/export_names.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

bool save_range_as_edf(QWidget* parent, const std::filesystem::path& recording, std::optional<double> from,
                       std::optional<double> to, const QString& target, const std::filesystem::path& folder,
                       EdfChoices choices) {
  QString chosen = target;
  if (chosen.isEmpty()) {
    std::error_code ec;
    // The error_code form keeps a folder that cannot be examined from throwing; it counts as no
    // folder, and the recording's own is used.
    const std::filesystem::path where =
        !folder.empty() && std::filesystem::is_directory(folder, ec) ? folder : recording.parent_path();
    const QString suggested = to_qstring(where / exports::edf_file_name(recording));
    // Qt's own dialog, not the platform's: the same keys everywhere, and tests can answer it.
    QFileDialog dialog(parent, QString::fromUtf8(kEdfDialogTitle), suggested,
                       QStringLiteral("EDF+ files (*.edf);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without an extension gets this one: "night" becomes "night.edf".
    dialog.setDefaultSuffix(QStringLiteral("edf"));
    dialog.selectFile(suggested);
    // The command line's --anonymize and --no-rewards, as choices under the file name.
    auto* anonymize = new QCheckBox(QString::fromLatin1(kEdfAnonymizeText), &dialog);
    anonymize->setObjectName(QStringLiteral("anonymize"));
    anonymize->setChecked(choices.anonymize);
    auto* rewards = new QCheckBox(QString::fromLatin1(kEdfRewardsText), &dialog);
    rewards->setObjectName(QStringLiteral("rewards"));
    rewards->setChecked(choices.rewards);
    // Only Qt's own dialog has a grid layout to extend, so this depends on DontUseNativeDialog
    // above. The boxes take two new rows below the last one, each across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      const int row = grid->rowCount();
      grid->addWidget(anonymize, row, 0, 1, grid->columnCount());
      grid->addWidget(rewards, row + 1, 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front();
    choices.anonymize = anonymize->isChecked();
    choices.rewards = rewards->isChecked();
  }
  exports::EdfOptions options;
  options.from = from;
  options.to = to;
  options.anonymize = choices.anonymize;
  options.rewards = choices.rewards;
  const std::filesystem::path out = to_path(chosen);

  // The export runs on a thread of its own; the box turns (no known end) until it is done.
  QProgressDialog box(QStringLiteral("Writing %1 ...").arg(chosen), QString(), 0, 0, parent);
  box.setWindowTitle(QString::fromUtf8(kEdfDialogTitle));
  box.setWindowModality(Qt::WindowModal);
  // An export done within 300 ms shows no box at all.
  box.setMinimumDuration(300);
  box.setValue(0);
  exports::EdfExport done;
  QEventLoop wait;
  // The lambda holds references to this function's locals, so the function must not return before
  // the thread ends. `done` is written by the worker and read here only after worker->wait().
  QThread* worker = QThread::create([&] { done = exports::export_edf(recording, out, options); });
  // Connected before the start so the signal cannot be missed. It crosses threads and is therefore
  // queued: if the export ends before exec() begins, the quit is still delivered once the loop
  // runs.
  QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
  worker->start();
  // Painting and timers go on, but clicks and keys are held back, so a second export cannot be
  // started from the window meanwhile.
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  // finished is emitted shortly before the thread has really ended, and deleting a QThread that
  // still runs aborts the program.
  worker->wait();
  delete worker;
  box.reset();

  if (!done.outcome) {
    show_message(parent, MessageKind::warning, QString::fromUtf8(kEdfDialogTitle), outcome_text(done.outcome));
    return false;
  }
  // Where it went, with the way to it: the file dialog may have been left long ago.
  QString text = QStringLiteral("Written to\n%1").arg(QDir::toNativeSeparators(chosen));
  // Notes come with a successful export: the file exists, and each note adds a line on something
  // left out of it.
  if (!done.notes.empty()) {
    text += QStringLiteral("\nLeft out:");
    for (const std::string& note : done.notes) text += QLatin1Char('\n') + QString::fromStdString(note);
  }
  QMessageBox written(QMessageBox::Information, QString::fromUtf8(kEdfDialogTitle), text, QMessageBox::Ok, parent);
  QPushButton* show = written.addButton(QString::fromLatin1(kShowFolderText), QMessageBox::ActionRole);
  // Return closes the box; the folder opens only when its button is chosen. The result is true
  // either way.
  written.setDefaultButton(QMessageBox::Ok);
  written.exec();
  if (written.clickedButton() == show) QDesktopServices::openUrl(QUrl::fromLocalFile(to_qstring(out.parent_path())));
  return true;
}

}  // namespace pravex::gui
