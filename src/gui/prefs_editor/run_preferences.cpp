/*
 * Works out which definitions file to edit and where its value files live, runs the editor on them
 * in its own window, and turns the editor's result into an exit status.
 */
#include "gui/prefs_editor/run_preferences.hpp"

#include <QApplication>
#include <QWidget>
#include <iostream>

#include "gui/prefs_editor/pref_setup.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

PreferencesRun preferences_run(const fs::path& install_dir, const std::optional<fs::path>& definitions) {
  if (!definitions) return {"prefdict.pkl", install_dir / "Preferences" / "Settings", install_dir / "BIN" / "SETTINGS"};
  // Made absolute first so that a bare name such as "my.pkl" still has a parent folder to split
  // off.
  const fs::path file = fs::absolute(*definitions);
  return {file.filename().string(), file.parent_path(), file.parent_path()};
}

int run_preferences(const fs::path& install_dir, const std::optional<fs::path>& definitions) {
  const PreferencesRun run = preferences_run(install_dir, definitions);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Preferences"));
  PrefSetupOptions options;
  options.basepath = run.basepath;
  options.deffilebase = run.deffilebase;
  options.allowextra = 1;
  // Shown before the pages are built, so the first page's reports have a window to sit on.
  window.show();
  const PrefSetupResult result = PrefSetup(&window, run.deffile, options);
  // Results 4 and 5 are the failures, explained by `why`; any other result counts as leaving the
  // editor and gives 0.
  if (result.result == 4 || result.result == 5) {
    std::cerr << "pravex: " << result.why << "\n";
    return 1;
  }
  return 0;
}

}  // namespace pravex::gui
