#pragma once
// The options dialog of the tool shell; the options themselves, their menus and their
// file are in config/tool_options.hpp.

#include <QComboBox>
#include <QDialog>
#include <QList>

#include "config/ini.hpp"
#include "config/tool_options.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

inline constexpr const char* kOptionsTitle = "Pravex options";

// setpopts of the installation, keeping the result and its path in the shell state.
void setpopts(ShellState& state);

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
// options file (failures unreported).
void SetOptions(QWidget* root, ShellState& state);

}  // namespace pravex::gui
