#pragma once
// The folder a listing file is written into: a directory chooser titled "Select folder to
// write file into", starting in EXPORTPATH.  The user may name a folder that does not
// exist yet; it is created with its missing parents.

#include <QAbstractButton>
#include <QFileDialog>
#include <QPointer>
#include <filesystem>
#include <optional>

#include "config/edict.hpp"

namespace pravex::gui {

inline constexpr const char* kDestinationTitle = "Select folder to write file into";

// A directory chooser that also accepts the name of a folder that does not exist (the
// stock chooser insists on an existing one).
class DestinationDialog : public QFileDialog {
  Q_OBJECT
 public:
  DestinationDialog(QWidget* parent, const std::filesystem::path& start);
  // The folder chosen, empty when cancelled.
  QString chosen() const { return chosen_; }

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Wide enough for the whole path of the shown folder, within the screen.
  void widen_for_path();
  // The whole path of a typed name that does not exist yet, else empty.
  QString typed_new_folder() const;
  void refresh_ok_later();

  QString chosen_;
  QPointer<QAbstractButton> ok_;
};

// Creates `folder` with any missing parents.  The reason it could not be, or empty.
std::string create_destination(const std::filesystem::path& folder);

// The existing folder chosen, or nothing when the user cancels, answers nothing, or the
// folder cannot be created (a message box names the folder and the reason first).
std::optional<std::filesystem::path> SelectDestination(QWidget* root, const config::Edict& edict);

}  // namespace pravex::gui
