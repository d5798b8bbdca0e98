/*
 * Builds the start-up environment in layers: default folders first, then the values that the
 * preference definitions yield, then folder overrides picked out of those values. An override
 * replaces its default only when it names an existing folder; otherwise the default stays and the
 * setting is recorded in the result, so start-up goes on. Separately, fixup_lookups fills the
 * caller's sequence database on first use and hands its layout titles to a callback.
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

constexpr FolderSetting kFolderSettings[] = {
    {"Client_info", &Edict::DATAPATH}, {"Client_raw_data", &Edict::RAWPATH}, {"Client_archives", &Edict::ARCHIVES},
    {"PrintDir", &Edict::PRINTPATH},   {"ExportDir", &Edict::EXPORTPATH},    {"ResultsDir", &Edict::RESULTSPATH},
};

}  // namespace

// The table holds the underscore spelling, so only the query is bridged; the comparison stays
// case-sensitive.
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
  // With the error_code overload a failed query counts as "not a folder" instead of throwing.
  return resolved && std::filesystem::is_directory(*resolved, ec);
}

std::string invalid_folders_text(const std::vector<InvalidFolder>& invalid) {
  std::string text = kInvalidFoldersMessage;
  for (const auto& folder : invalid) text += "\n" + folder.setting + ": \"" + folder.folder + "\" is not a folder";
  return text;
}

EnvSettings ReadSomeEnvSettings(const std::filesystem::path& install_dir, SayWhy saywhy) {
  EnvSettings result;
  result.edict = default_edict(install_dir);
  const auto settings_dir = install_dir / "BIN" / "SETTINGS";

  PrefsDictOptions main;
  main.basepath = install_dir / "Preferences" / "Settings";
  main.deffilebase = settings_dir;
  main.allowextra = 1;
  main.saywhy = saywhy;
  // Every set that reads is kept: one bad value file must not cost the others.
  main.failures = &result.problems;
  auto settings = PrefsDict("prefdict.pkl", main);
  if (settings.value)
    result.edict.SETTINGS = std::move(*settings.value);
  else if (settings.error)
    result.problems.push_back(*settings.error);
  else
    result.main_definitions = settings.outcome;

  // This definitions file is optional, so its presence is tested first and its absence leaves no
  // trace in the result.
  if (common::resolve_nocase(settings_dir / "configdict.pkl")) {
    PrefsDictOptions config;
    config.basepath = settings_dir;
    config.deffilebase = settings_dir;
    config.allowextra = 1;
    config.saywhy = saywhy;
    config.failures = &result.problems;
    auto more = PrefsDict("configdict.pkl", config);
    if (more.value) {
      // Set after the main settings, so a key both files define ends with this value, folder
      // settings included.
      for (const auto& [key, value] : *more.value) result.edict.SETTINGS.set(key, value);
    } else if (more.error) {
      result.problems.push_back(*more.error);
    }
  }

  for (const auto& folder : kFolderSettings) {
    const StreamValue* value = result.edict.SETTINGS.find(folder.setting);
    // An absent setting keeps the default folder and is not reported as invalid.
    if (!value) continue;
    std::string text = value->as_bytes().value_or(text_form(*value));
    if (!names_existing_folder(text)) {
      result.invalid_folders.push_back(InvalidFolder{folder.setting, text});
      continue;
    }
    // Trimmed only after the folder test: "D:\Data\" becomes "D:\Data". Off Windows a trailing '/'
    // goes too, but a lone "/" stays, being the root.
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

int fixup_lookups(SequenceDatabase& db, const std::filesystem::path& seqdb,
                  const std::function<void(const LayoutTitles&)>& make_layout_lists) {
  if (!db.dbasedict) {
    auto loaded = LoadConfig(seqdb);
    if (!loaded) return -3;
    db.dbasedict = std::move(*loaded.config);
  }
  // Removed before grouping, so this key takes no part in the sections MakesXdict forms.
  db.dbasedict->erase(kFilenameKey);
  const Xdict groups = MakesXdict(*db.dbasedict);
  if (const auto* layouts = groups.find("layouts")) {
    LayoutTitles titles;
    // Code "A1" is looked up as "layouts.A1"; a code without a title gets an empty one.
    for (const auto& code : *layouts) titles.set(code, db.dbasedict->value_or("layouts." + code, {}));
    // Calling an empty std::function would throw, so a caller may pass none.
    if (make_layout_lists) make_layout_lists(titles);
  }
  return 0;
}

}  // namespace pravex::config
