/*
 * Repeats a warning box until the user picks a usable installation folder or goes on with the
 * folder first tried. The state and folder shown are loop variables, so each new box describes the
 * latest choice. Only a folder that passes the check is remembered.
 */
#include "gui/shell/installation_choice.hpp"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "gui/common/qt_paths.hpp"
#include "gui/common/recording_dialog.hpp"
#include "gui/common/remembered_choices.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/shell/dead_end_messages.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

namespace {

// Where the file dialogs open: the folder tried when it exists, else the home folder.
QString start_folder(const fs::path& tried) {
  std::error_code ec;
  // Climbs to the nearest existing folder: for /opt/a/b where only /opt exists, the dialog opens
  // in /opt.
  for (fs::path p = tried; !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p, ec)) return to_qstring(p);
    // A root folder is its own parent, so without this test the loop would never end.
    if (p == p.parent_path()) break;
  }
  return QDir::homePath();
}

}  // namespace

fs::path ask_for_installation(QWidget* parent, const fs::path& tried, config::InstallationState found,
                              const OpenRecording& open) {
  config::InstallationState state = found;
  fs::path shown = tried;
  for (;;) {
    QMessageBox box(QMessageBox::Warning, suite_text(kInstallationTitle),
                    installation_warning_text(shown, state == config::InstallationState::no_suite_folders), {}, parent);
    QPushButton* choose = box.addButton(QString::fromLatin1(kChooseInstallation), QMessageBox::AcceptRole);
    QPushButton* recording = box.addButton(QString::fromLatin1(kOpenRecording), QMessageBox::ActionRole);
    QPushButton* go_on = box.addButton(QString::fromLatin1(kGoOnWithDefaults), QMessageBox::RejectRole);
    box.setDefaultButton(choose);
    // Escape and the box's close button count as this button, so they reach the return at the end
    // of the loop.
    box.setEscapeButton(go_on);
    box.exec();
    if (box.clickedButton() == choose) {
      const QString folder =
          QFileDialog::getExistingDirectory(parent, QStringLiteral("Choose installation folder"), start_folder(shown));
      if (folder.isEmpty()) continue;
      const fs::path chosen = to_path(folder);
      // state and shown must change together, or the next box would give one folder's fault under
      // another folder's name.
      state = config::check_installation(chosen);
      shown = chosen;
      if (state != config::InstallationState::usable) continue;  // the box names what is wrong with it
      remember_installation(chosen);
      return chosen;
    }
    if (box.clickedButton() == recording) {
      const QString file = ask_for_recording(parent, start_folder(shown));
      // An empty std::function throws when called, hence the test of open.
      if (!file.isEmpty() && open) open(parent, to_path(file));
      continue;
    }
    // Returns the original folder, not shown, which may by now be a rejected choice.
    return tried;
  }
}

}  // namespace pravex::gui
