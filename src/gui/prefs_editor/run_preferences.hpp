#pragma once
// `pravex --preferences [DEFINITIONS]`: the editor in a window of its own.  Without a
// definitions file it edits the suite's settings as start-up reads them (prefdict.pkl
// under BIN/SETTINGS, value files under Preferences/Settings, extra enumeration items
// on); a definitions file given keeps its value files in its own folder.

#include <filesystem>
#include <optional>
#include <string>

namespace pravex::gui {

struct PreferencesRun {
  std::string deffile;
  std::filesystem::path basepath;
  std::filesystem::path deffilebase;
};
PreferencesRun preferences_run(const std::filesystem::path& install_dir,
                               const std::optional<std::filesystem::path>& definitions);

// The exit status: 0 when the user left the editor (either way), 1 when the definitions
// file could not be read (with one line on standard error naming it and why).
int run_preferences(const std::filesystem::path& install_dir, const std::optional<std::filesystem::path>& definitions);

}  // namespace pravex::gui
