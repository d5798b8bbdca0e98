#pragma once
// The options dialog of the tool shell, and the shell's side of the options file: loading
// it into the shell state at start-up, writing it back, and warning once per run when it
// cannot be written.  The options themselves, their menus and the file's place are in
// config/tool_options.hpp.

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <filesystem>
#include <string>

#include "config/ini.hpp"
#include "config/tool_options.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

inline constexpr const char* kOptionsTitle = "Pravex options";

// setpopts of the installation, keeping the result and its path in the shell state.  A
// failed write is reported over `root` by warn_options_not_written.
void setpopts(ShellState& state, QWidget* root = nullptr);

// Writes the options to `path`; the reason it failed, or empty.
std::string write_options(const config::ConfigDict& popts, const std::filesystem::path& path);

// The options file could not be written: one warning naming it and the reason, the
// first time in a run only (the tool goes on with the options in memory).
void warn_options_not_written(QWidget* root, ShellState& state, const std::string& reason);

// The dialog: one menu per option, 30 characters wide, and "Done".  Closing it with the
// close box is the same as "Done"; there is no cancel.
class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(QWidget* parent, const config::ConfigDict& popts);

  QComboBox* menu(int index) const { return menus_.value(index); }
  // Each menu's shown index stored under its option's key.
  void store(config::ConfigDict& popts) const;

 private:
  QList<QComboBox*> menus_;
};

// Runs the options dialog, stores the choices in the state's options and writes the
// options file (a failure is warned about once per run).
void SetOptions(QWidget* root, ShellState& state);

}  // namespace pravex::gui
