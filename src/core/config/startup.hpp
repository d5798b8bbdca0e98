#pragma once
// Start-up's settings step: the environment dictionary with the suite's settings and
// folder overrides, and the sequence database's layout table.
//
//   EnvSettings env = ReadSomeEnvSettings(install_dir, saywhy);
//   if (!env.folders) return fail(env.folders);     // the configured folders are not known
//   if (!env.problems.empty()) std::cerr << settings_problems_text(env.problems) << '\n';
//   if (!env.invalid_folders.empty()) std::cerr << invalid_folders_text(env.invalid_folders) << '\n';
//   SequenceDatabase db;
//   fixup_lookups(db, env.edict.PROGRAMPATH / "BIN" / "Protocol" / "seqdb.dat",
//                 [&](const LayoutTitles& titles) { clients::MakeLayoutLists(layouts, titles); });

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/edict.hpp"
#include "config/ini.hpp"
#include "config/user_prefs.hpp"

namespace pravex::config {

inline constexpr const char* kInvalidFoldersMessage = "Error: Some user datapaths invalid and set to local directories";

// A folder setting whose value names no existing folder.
struct InvalidFolder {
  std::string setting;  // e.g. "ExportDir"
  std::string folder;   // the value, as stored
  friend bool operator==(const InvalidFolder&, const InvalidFolder&) = default;
};

struct EnvSettings {
  Edict edict;
  // Folder settings whose value names no existing folder; when not empty the shell shows
  // invalid_folders_text once.
  std::vector<InvalidFolder> invalid_folders;
  // Failures the preference code passed on while the settings were read: each failing
  // preference set is left out, the sets read fine are kept.
  std::vector<PrefsError> problems;
  // Why the main definitions file gave no settings (missing or unreadable); ok when read.
  common::Outcome main_definitions;
  // Stored values that were refused (their defaults stand in), with file, line and why.
  std::vector<common::Outcome> invalid_values;
  // Why the configured folders are not known: a definitions file that is there but cannot
  // be read, or a set defining a folder setting that failed (its file, line and cause).
  // A command working in those folders stops with it rather than use the defaults; ok
  // when every folder setting was read (or none is configured at all).
  common::Outcome folders;
};

// True for a setting start-up takes as one of the data folders ("Client info" and
// "Client_info" alike: the value files write blanks where the settings have underscores).
bool is_folder_setting(std::string_view name);
// True when the setting's text names an existing folder, as start-up decides it.
bool names_existing_folder(std::string_view text);
// kInvalidFoldersMessage, then one line per setting naming it and its folder.
std::string invalid_folders_text(const std::vector<InvalidFolder>& invalid);

// The text of the one report when the configured folders are not known and the tool stops:
// what it does not do, then `folders` with its file, line and cause.
std::string folders_unknown_text(const common::Outcome& folders);

// The text that reports the problems once: what happened and, per problem, the file, the
// line and why.
std::string settings_problems_text(const std::vector<PrefsError>& problems);

// Defaults for the installation folder, then "SETTINGS" from prefdict.pkl (and
// configdict.pkl when present), then the folder overrides.  Invalid values are reported
// through `saywhy`.
EnvSettings ReadSomeEnvSettings(const std::filesystem::path& install_dir, SayWhy saywhy = default_saywhy());

// The settings of a window that needs only a few of them (a listing's reward option, a
// chooser's first folder): ReadSomeEnvSettings's edict when `install_dir` is a folder,
// else the defaults for it, quietly.
Edict settings_or_defaults(const std::filesystem::path& install_dir);

// Layout code -> title, from the "layouts" section of the sequence database.
using LayoutTitles = OrderedDict<std::string>;

// The sequence database, loaded at most once per run and kept by the caller.
struct SequenceDatabase {
  std::optional<ConfigDict> dbasedict;
};

// Loads the database into `db` when not loaded yet (-3 when it cannot be read), then
// hands the "layouts" section, when there is one, to `make_layout_lists` (the clients
// module's MakeLayoutLists).  0 on success.
int fixup_lookups(SequenceDatabase& db, const std::filesystem::path& seqdb,
                  const std::function<void(const LayoutTitles&)>& make_layout_lists);

}  // namespace pravex::config
