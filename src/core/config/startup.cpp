/*
 * Builds the start-up environment in layers: defaults for the installation folder, then the
 * settings of the main definitions file, then those of an optional second file, and last the
 * folder settings copied into the edict's path members. Later layers overwrite earlier ones, so
 * the order of the steps decides which value wins. Failures to read settings are collected in the
 * EnvSettings result, and the text functions here turn them into reports. One table of folder
 * settings drives both the overrides and the test whether a failed set leaves the folders unknown.
 * A separate step loads the sequence database once and hands its layout titles to a callback.
 */
#include "config/startup.hpp"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "common/paths.hpp"
#include "config/literal.hpp"
#include "config/prefs_dict.hpp"

namespace pravex::config {

namespace {

struct FolderSetting {
  const char* setting;
  std::filesystem::path Edict::*member;
};

// A row added here takes part both in the override loop of ReadSomeEnvSettings and in
// is_folder_setting. Names need underscores, since the loop looks them up in SETTINGS as they
// stand.
constexpr FolderSetting kFolderSettings[] = {
    {"Client_info", &Edict::DATAPATH}, {"Client_raw_data", &Edict::RAWPATH}, {"Client_archives", &Edict::ARCHIVES},
    {"PrintDir", &Edict::PRINTPATH},   {"ExportDir", &Edict::EXPORTPATH},    {"ResultsDir", &Edict::RESULTSPATH},
};

}  // namespace

// "Client raw data" becomes "Client_raw_data" and matches; case is not folded, so "client info"
// does not.
bool is_folder_setting(std::string_view name) {
  std::string bridged(name);
  std::replace(bridged.begin(), bridged.end(), ' ', '_');
  return std::any_of(std::begin(kFolderSettings), std::end(kFolderSettings),
                     [&bridged](const FolderSetting& folder) { return bridged == folder.setting; });
}

bool names_existing_folder(std::string_view text) {
  if (text.empty()) return false;
  auto resolved = common::resolve_nocase(common::from_suite_text(std::string(text)));
  std::error_code ec;
  return resolved && std::filesystem::is_directory(*resolved, ec);
}

std::string invalid_folders_text(const std::vector<InvalidFolder>& invalid) {
  std::string text = kInvalidFoldersMessage;
  for (const auto& folder : invalid) text += "\n" + folder.setting + ": \"" + folder.folder + "\" is not a folder";
  return text;
}

namespace {

// The failure as the reason the folders are not known, keeping its file and place.
common::Outcome folders_unknown(common::Outcome cause) {
  // An ok cause would leave the folders looking known, so a general failure takes its place.
  if (cause.ok()) cause = common::failed(common::ReadStatus::malformed, "the settings could not be read");
  cause.sentence += "; the installation's configured folders are not known";
  return cause;
}

common::Outcome cause_of(const PrefsError& error) {
  return error.cause.ok() ? common::failed(common::ReadStatus::malformed, error.describe()) : error.cause;
}

bool defines_folder(const PrefsError& error) {
  return std::any_of(error.left_out.begin(), error.left_out.end(), is_folder_setting);
}

}  // namespace

// Problems found on the way are dropped with the rest of the EnvSettings, as the edict alone is
// returned.
Edict settings_or_defaults(const std::filesystem::path& install_dir) {
  std::error_code ec;
  return std::filesystem::is_directory(install_dir, ec) ? ReadSomeEnvSettings(install_dir).edict
                                                        : default_edict(install_dir);
}

EnvSettings ReadSomeEnvSettings(const std::filesystem::path& install_dir, SayWhy saywhy) {
  EnvSettings result;
  result.edict = default_edict(install_dir);
  const auto settings_dir = install_dir / "BIN" / "SETTINGS";
  // The first reason found stands for them all.
  auto folders_fail = [&result](common::Outcome cause) {
    if (result.folders.ok()) result.folders = folders_unknown(std::move(cause));
  };

  PrefsDictOptions main;
  main.basepath = install_dir / "Preferences" / "Settings";
  main.deffilebase = settings_dir;
  main.allowextra = 1;
  main.saywhy = saywhy;
  // Every set that reads is kept: one bad value file must not cost the others.
  main.failures = &result.problems;
  main.invalid_values = &result.invalid_values;
  // Three results are told apart below: a value, a preference error, or neither, when the
  // definitions themselves gave nothing.
  auto settings = PrefsDict("prefdict.pkl", main);
  if (settings.value) {
    result.edict.SETTINGS = std::move(*settings.value);
  } else if (settings.error) {
    result.problems.push_back(*settings.error);
    folders_fail(cause_of(*settings.error));
  } else {
    result.main_definitions = settings.outcome;
    // No definitions at all leave the defaults as the installation's folders; a file that
    // is there but cannot be read leaves them unknown.
    if (common::resolve_nocase(settings_dir / "prefdict.pkl")) folders_fail(settings.outcome);
  }

  if (common::resolve_nocase(settings_dir / "configdict.pkl")) {
    PrefsDictOptions config;
    config.basepath = settings_dir;
    config.deffilebase = settings_dir;
    config.allowextra = 1;
    config.saywhy = saywhy;
    config.failures = &result.problems;
    config.invalid_values = &result.invalid_values;
    auto more = PrefsDict("configdict.pkl", config);
    if (more.value) {
      // Merged key by key: a key that both files hold takes this file's value, and the main file's
      // other keys stay.
      for (const auto& [key, value] : *more.value) result.edict.SETTINGS.set(key, value);
    } else if (more.error) {
      result.problems.push_back(*more.error);
      folders_fail(cause_of(*more.error));
    } else {
      // The file was found above, so getting no definitions from it counts as a problem, unlike a
      // main file that is simply absent.
      result.problems.push_back(PrefsError{more.outcome.message(), {}, more.outcome});
      folders_fail(more.outcome);
    }
  }
  // Runs after both files, when the list is complete. A failed set makes the folders unknown if it
  // left a folder setting out; a reason found earlier stays.
  for (const auto& problem : result.problems)
    if (defines_folder(problem)) folders_fail(cause_of(problem));

  for (const auto& folder : kFolderSettings) {
    const StreamValue* value = result.edict.SETTINGS.find(folder.setting);
    if (!value) continue;
    std::string text = value->as_bytes().value_or(text_form(*value));
    if (!names_existing_folder(text)) {
      // The edict's member is left alone here, so the default folder stays in use.
      result.invalid_folders.push_back(InvalidFolder{folder.setting, text});
      continue;
    }
    // One trailing separator is dropped, so "C:\data\" becomes "C:\data". A slash is dropped
    // outside Windows alone, and from a text longer than one character, so that the root "/" stays
    // whole.
    if (!text.empty() && text.back() == '\\') {
      text.pop_back();
#if !defined(_WIN32)
    } else if (text.size() > 1 && text.back() == '/') {
      text.pop_back();
#endif
    }
    result.edict.*folder.member = common::from_suite_text(text);
  }
  return result;
}

std::string settings_problems_text(const std::vector<PrefsError>& problems) {
  std::string text = "Some of the suite's settings could not be read; the tool goes on with the defaults for those.";
  for (const auto& problem : problems) text += "\n\n" + problem.describe();
  return text;
}

std::string folders_unknown_text(const common::Outcome& folders) {
  return "The tool stops here rather than work in the default folders in place of the configured ones.\n\n" +
         folders.message();
}

// A later call with the same `db` skips the reading and does not look at `seqdb`, yet builds the
// titles and calls make_layout_lists again. A failed load leaves dbasedict empty, so the next call
// tries once more.
int fixup_lookups(SequenceDatabase& db, const std::filesystem::path& seqdb,
                  const std::function<void(const LayoutTitles&)>& make_layout_lists) {
  if (!db.dbasedict) {
    auto loaded = LoadConfig(seqdb);
    if (!loaded) return -3;
    db.dbasedict = std::move(*loaded.config);
  }
  db.dbasedict->erase(kFilenameKey);
  const Xdict groups = MakesXdict(*db.dbasedict);
  if (const auto* layouts = groups.find("layouts")) {
    LayoutTitles titles;
    for (const auto& code : *layouts) titles.set(code, db.dbasedict->value_or("layouts." + code, {}));
    // Calling an empty std::function throws, so a caller without layout lists may pass one.
    if (make_layout_lists) make_layout_lists(titles);
  }
  return 0;
}

}  // namespace pravex::config
