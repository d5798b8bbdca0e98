#pragma once
// The tabbed preferences editor over one definitions file: a page per definition in the
// sorted order of the definition keys, each page a PrefsNote form on its own set.  Values
// are written when a page is left, when its store button is pressed and when the editor
// is closed; a value that cannot be saved keeps the user on its page.

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/prefs_dict.hpp"
#include "config/user_prefs.hpp"
#include "gui/prefs_editor/notebook.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui {

inline constexpr int kPageWidth = 600;
inline constexpr int kPageHeight = 500;
inline constexpr const char* kPrefsFailureTitle = "Preferences";

// A definition as the editor uses it: extra items already merged into the enumerations.
struct PreparedDefinition {
  std::filesystem::path file;  // value folder + value-file name
  std::string refused;         // why the value-file name cannot be used (then `file` is empty)
  std::string tab;
  config::StreamValue order;
  config::DictPtr enumerations;
  config::DictPtr allowed;
  config::StreamValue deprecated;  // null for 5-element definitions
};

struct PendingError {
  QString page;
  std::shared_ptr<config::UserPrefs> set;
};

// The state the notebook's callbacks share.
struct PrefEditorState {
  std::map<std::string, PreparedDefinition> definitions;
  std::vector<std::string> kord;
  std::shared_ptr<config::UserPrefs> px_value;
  QPointer<PrefsNote> pd;
  std::optional<PendingError> errorpend;
  std::optional<QString> Cancel;  // the reset mark ("yes", then "Again")
  int wait = 1;                   // 1 while running; 0 close button, -1 close box
  QEventLoop* loop = nullptr;
  config::SayWhy saywhy;
  // How a failure handed to the callback-error report reaches the user.
  std::function<void(const SaveFailure&)> report;

  void set_wait(int value);
};

struct PrefSetupOptions {
  std::filesystem::path basepath;  // value folder
  std::optional<QString> geom;     // window geometry text
  config::OrderedDict<std::vector<std::string>> limitations;
  std::optional<std::filesystem::path> deffilebase;  // definitions folder (empty: the value folder)
  int allowextra = 0;
  int fixedxy = 0;  // kept for callers; not used
  // Invalid values met while a page is built ("Configuration Error" box by default).
  std::optional<config::SayWhy> saywhy;
};

struct PrefSetupResult {
  // 4: the definitions file cannot be opened; 5: it is unreadable (or its definitions
  // cannot make pages); 0: closed with a page's close button; -1: closed with the close box.
  int result = 0;
  std::string why;  // for 4 and 5: the file and the cause
};

// Fills `root` with the editor and runs it until the user leaves.
PrefSetupResult PrefSetup(QWidget* root, std::string_view deffile, const PrefSetupOptions& options = {});

// The notebook callbacks.
void createcmd(Notebook& notebook, PrefEditorState& state, const QString& page);
// A failure when the page's values could not be saved (the switch is then abandoned).
std::optional<SaveFailure> lowercmd(Notebook& notebook, PrefEditorState& state, const QString& page);
void raisecmd(Notebook& notebook, PrefEditorState& state, const QString& page);
void waydown(Notebook& notebook, PrefEditorState& state);

// The message box that names the preference and why its value was refused.
void report_failure(QWidget* parent, const SaveFailure& failure);

}  // namespace pravex::gui
