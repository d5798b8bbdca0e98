#pragma once
// The tabbed preferences editor over one definitions file: a page per definition in the
// sorted order of the definition keys, each page a PrefsNote form on its own set.  Values
// are written when a page is left, when its store button is pressed and when the editor
// is closed; a value that cannot be saved keeps the user on its page (see PageHost).
//
//   QWidget window;
//   window.show();
//   const PrefSetupResult result = PrefSetup(&window, "prefdict.pkl", {.basepath = values});

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_errors.hpp"
#include "config/ordered_dict.hpp"
#include "gui/prefs_editor/notebook.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui {

inline constexpr int kPageWidth = 600;
inline constexpr int kPageHeight = 500;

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

}  // namespace pravex::gui
