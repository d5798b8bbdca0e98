#include "config/pref_storage.hpp"

#include <cstdlib>
#include <system_error>

#include "common/atomic_write.hpp"
#include "common/calendar.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pravex::config {

namespace {

// Works with its inverse below as a pair: "Sample rate" is written as "Sample_rate" and read back
// with the blank. The round trip holds only for names without an underscore of their own, since
// the reader turns each underscore into a blank.
std::string underscores_for_blanks(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

std::string blanks_for_underscores(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

// A stored text goes on one line; a line break inside it would split the entry and make
// the whole file unreadable on the next start.
std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

// A cause that is not ok replaces the message and detail altogether. Without one, an empty detail
// leaves out the brackets.
std::string PrefsError::describe() const {
  if (!cause.ok()) return cause.message();
  return detail.empty() ? message : message + " (" + detail + ")";
}

// The entry {"Sample rate", "256", "Samples per second"} becomes the lines "#", "# Samples per
// second", "#" and "Sample_rate = 256", then a blank line. The time comes in as an argument, so
// equal arguments give equal bytes.
std::string value_file_text(const std::vector<StoredEntry>& entries, std::string_view when) {
  std::string out = "#\r\n# Last updated: " + std::string(when) + "\r\n#\r\n\r\n";
  for (const auto& e : entries) {
    out += "#\r\n";
    // Each line of the comment needs its own "# ": the reader would take a line without it for an
    // entry, or stop there for lack of a '='.
    for (std::string_view line : common::split(e.comment, '\n')) {
      out += "# ";
      out += line;
      out += "\r\n";
    }
    out += "#\r\n";
    out += underscores_for_blanks(e.name) + " = " + one_line(e.text) + "\r\n\r\n";
  }
  return out;
}

StorageRead ValueFileStorage::read() const {
  StorageRead result;
  auto resolved = common::resolve_nocase(path_);
  std::optional<std::string> bytes;
  if (resolved) bytes = common::read_file(*resolved);
  if (!bytes) return result;
  std::uint64_t number = 0;
  common::for_each_line(*bytes, [&](std::string_view raw) {
    ++number;
    if (result.error) return;
    std::string_view line = common::trim(raw);
    if (line.empty() || line[0] == '#') return;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      result.entries.clear();
      result.lines.clear();
      constexpr std::size_t kShown = 60;
      const std::string shown = line.size() <= kShown ? std::string(line) : std::string(line.substr(0, kShown)) + "...";
      result.error = PrefsError{
          "Could not parse line \"" + std::string(line) + "\" in " + path_.string() + ".",
          {},
          common::in_file(common::failed_at_line(common::ReadStatus::malformed, number,
                                                 "line " + std::to_string(number) + ": no '=' in '" + shown + "'"),
                          *resolved)};
      return;
    }
    result.entries.emplace_back(blanks_for_underscores(common::trim(line.substr(0, eq))),
                                std::string(common::trim(line.substr(eq + 1))));
    result.lines.push_back(number);
  });
  return result;
}

std::optional<PrefsError> ValueFileStorage::write(const std::vector<StoredEntry>& entries) const {
  const std::string text = value_file_text(entries, common::ctime_text_now());
  const auto target = common::resolve_nocase_for_write(path_);
  if (!target) {
    return PrefsError{
        "Could not write " + path_.string(), "the folder does not exist",
        common::in_file(
            common::failed(common::ReadStatus::cannot_write, "cannot be written: the folder does not exist"), path_)};
  }
  auto outcome = common::replace_file_atomically(*target, text, new_mode_);
  if (!outcome) {
    return PrefsError{
        "Could not write " + path_.string(), outcome.message(),
        common::in_file(common::failed(common::ReadStatus::cannot_write, "cannot be written: " + outcome.sentence),
                        *target)};
  }
  return std::nullopt;
}

// ---- the registry stand-in: one INI section per preference ----

StorageRead UserIniStorage::read() const {
  StorageRead result;
  auto loaded = LoadConfig(path_);
  if (!loaded) return result;
  const Xdict groups = MakesXdict(*loaded);
  for (const auto& [group, members] : groups) {
    // The "set" section, which holds the time of writing, is passed over here. A preference
    // section is 'p' with at least one more character, as in "p0".
    if (group.size() < 2 || group[0] != 'p') continue;
    const std::string* name = loaded->find(group + ".name");
    const std::string* value = loaded->find(group + ".value");
    // A section lacking either its name or its value is left out without an error.
    if (name && value) result.entries.emplace_back(*name, *value);
  }
  return result;
}

std::optional<PrefsError> UserIniStorage::write(const std::vector<StoredEntry>& entries) const {
  ConfigDict dict;
  dict.set("set.updated", "Last updated " + common::ctime_text_now());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string group = "p" + std::to_string(i);
    dict.set(group + ".name", entries[i].name);
    dict.set(group + ".value", one_line(entries[i].text));
    dict.set(group + ".description", entries[i].comment);
  }
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  auto outcome = common::replace_file_atomically(path_, ConfigText(dict));
  if (!outcome) {
    return PrefsError{
        "Could not write " + path_.string(), outcome.message(),
        common::in_file(common::failed(common::ReadStatus::cannot_write, "cannot be written: " + outcome.sentence),
                        path_)};
  }
  return std::nullopt;
}

// An empty variable counts as unset. With neither variable set the result is "./.config", relative
// to the current folder.
std::filesystem::path user_config_folder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config";
}

#if defined(_WIN32)

StorageRead RegistryStorage::read() const {
  StorageRead result;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return result;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Reset on every turn, because the call overwrites it with the length of the name it found.
    DWORD name_size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    DWORD size = 0;
    std::string text;
    // The first call asks only for the size, the second fetches the text. The size counts the
    // closing null, so "256" reports 4 and is cut back to 3. A subkey without a readable string
    // still gives an entry, with empty text.
    if (RegGetValueA(key, name, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
      text.resize(size);
      if (RegGetValueA(key, name, nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &size) == ERROR_SUCCESS)
        text.resize(size > 0 ? size - 1 : 0);
      else
        text.clear();
    }
    result.entries.emplace_back(std::string(name, name_size), text);
  }
  RegCloseKey(key);
  return result;
}

std::optional<PrefsError> RegistryStorage::write(const std::vector<StoredEntry>& entries) const {
  const PrefsError failed{"Could not write the registry key " + describe(), {}};
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return failed;
  // Replacing what was stored: a preference left out of `entries` must not come back on
  // the next read.
  std::vector<std::string> stale;
  // Names are collected first and deleted after the loop, since removing subkeys while enumerating
  // by index would shift the ones still to come.
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD name_size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string existing(name, name_size);
    bool kept = false;
    for (const auto& e : entries) kept = kept || common::equal_nocase(e.name, existing);
    if (!kept) stale.push_back(existing);
  }
  bool ok = true;
  // `ok` stands last in the condition so that the deletion runs even after an earlier one failed.
  // The writes below follow the same pattern: they go on after a failure, and the failure is
  // reported at the end.
  for (const auto& name : stale) ok = RegDeleteTreeA(key, name.c_str()) == ERROR_SUCCESS && ok;
  // An empty `sub` addresses the key itself and a null value name its default value. The size
  // passed includes the closing null.
  auto set = [&](const std::string& sub, const char* value_name, const std::string& text) {
    return RegSetKeyValueA(key, sub.empty() ? nullptr : sub.c_str(), value_name, REG_SZ, text.c_str(),
                           static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
  };
  ok = set({}, nullptr, "Last updated " + common::ctime_text_now()) && ok;
  for (const auto& e : entries)
    ok = set(e.name, nullptr, one_line(e.text)) && set(e.name, "Description", e.comment) && ok;
  RegCloseKey(key);
  if (!ok) return failed;
  return std::nullopt;
}

std::unique_ptr<PrefStorage> user_storage() { return std::make_unique<RegistryStorage>(); }

#else

std::unique_ptr<PrefStorage> user_storage() {
  return std::make_unique<UserIniStorage>(user_config_folder() / "Vantor" / "preferences.ini");
}

#endif

}  // namespace pravex::config
