#pragma once
// The tool's three options: their menus, the options file and the options dialog.
// An option's value is the index of the chosen item of its menu, kept as decimal text.

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/edict.hpp"
#include "config/ini.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

inline constexpr std::string_view kHideName = "pravex.hidename";
inline constexpr std::string_view kShowRewards = "pravex.showrewards";
inline constexpr std::string_view kViewOnly = "pravex.viewonly";

struct OptionMenu {
  std::string_view key;
  std::array<std::string_view, 3> items;  // unused slots empty
  int count;
};

// In the order the options dialog shows them.
inline constexpr std::array<OptionMenu, 3> OPTIONMENUS = {{
    {kHideName, {"Show user code name", "Hide user name (use GUID)", "Abreviate user name"}, 3},
    {kShowRewards, {"Not show reward", "Show rewards"}, 2},
    {kViewOnly, {"Just view", "Save to file"}, 2},
}};

inline constexpr const char* kOptionsTitle = "Pravex options";

// "<PROGRAMPATH>/Utilities/pravex.ini" (an existing spelling of the folder and file wins).
std::filesystem::path options_file_path(const config::Edict& edict);

// The option's value as an index of its menu.  A value that is missing, not a whole
// number or not an index of the menu's items counts as 0, the first item.
int option_index(const config::ConfigDict& popts, std::string_view key);

// Loads the options file (an unreadable file gives an empty dictionary), adds each
// missing option as "0" and writes the file back.  Why the write failed goes to
// `write_error` (empty when it did not).
config::ConfigDict setpopts(const config::Edict& edict, std::string* write_error = nullptr);
// The same, keeping the result and its path in the shell state.  A failed write is
// reported over `root` by warn_options_not_written.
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
