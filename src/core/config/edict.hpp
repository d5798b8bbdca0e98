#pragma once
// The environment dictionary: the suite's folders, its merged settings and the fixed
// font, built once at start-up and read by every later step.
//
//   const Edict env = ReadSomeEnvSettings(install_dir).edict;   // config/startup.hpp
//   const std::string mode = setting_text(env, "HipSelect", "All");
//   if (const StreamValue* dir = find_setting(env, "ExportDir")) ...
//   const Edict bare = default_edict(default_install_dir());    // default folders, no settings

#include <filesystem>
#include <string>
#include <string_view>

#include "config/object_stream.hpp"

namespace pravex::config {

// Merged preference values of the suite: preference name (blanks as underscores, a byte
// string key) to its value.
using SettingsDict = StreamDict;

struct FixedFont {
  std::string family = "Lucida Console";
  int size = 10;
  friend bool operator==(const FixedFont&, const FixedFont&) = default;
};

// Folder paths carry no trailing separator.
struct Edict {
  std::filesystem::path PROGRAMPATH;
  std::filesystem::path DATAPATH;
  std::filesystem::path RAWPATH;
  std::filesystem::path ARCHIVES;
  std::filesystem::path EXPORTPATH;
  std::filesystem::path PRINTPATH;
  std::filesystem::path RESULTSPATH;
  SettingsDict SETTINGS;
  FixedFont FIXFONT;
};

// "C:\Vantor" on Windows; the folder Vantor in the home folder elsewhere.
std::filesystem::path default_install_dir();

// The default folders for an installation folder, empty settings, the fixed font.
Edict default_edict(const std::filesystem::path& install_dir);

// A setting's value, or nothing when the settings do not hold it.
const StreamValue* find_setting(const Edict& edict, std::string_view name);

// A setting in its text form (strings as their bytes, numbers in decimal), or `fallback`
// when absent: setting_text(edict, "HipSelect", "All").
std::string setting_text(const Edict& edict, std::string_view name, std::string_view fallback);

}  // namespace pravex::config
