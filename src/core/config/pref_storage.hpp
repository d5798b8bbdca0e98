#pragma once
// Where a preference set keeps its values: a value file, or (for a set without a file
// path) the user's registry on Windows and an INI file in the user's configuration
// folder elsewhere.
//
//   const ValueFileStorage file(folder / "Display.nin");
//   const StorageRead stored = file.read();                       // (name, text) in file order
//   if (stored.error) std::cerr << stored.error->describe() << '\n';
//   file.write({{"Sample rate", "256", "Samples per second"}});   // the whole file, replaced
//   const std::unique_ptr<PrefStorage> mine = user_storage();      // a set without a value file

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/atomic_write.hpp"
#include "common/outcome.hpp"

namespace pravex::config {

// A failure passed to the caller of the preference code: the fixed message, and the
// converter's own message where there is one.  `cause` names the file, the line and why
// (e.g. "line 14: no '=' in 'garbage line'") where the failure has a place.
struct PrefsError {
  PrefsError() = default;
  PrefsError(std::string message_, std::string detail_ = {}, common::Outcome cause_ = {})
      : message(std::move(message_)), detail(std::move(detail_)), cause(std::move(cause_)) {}

  std::string message;
  std::string detail;
  common::Outcome cause;
  // A set left out of a merged read: the names it defines, whose values are then not known.
  std::vector<std::string> left_out;
  // The cause with its file when there is one, else the message and detail.
  std::string describe() const;
};

// One preference as the storage holds it.
struct StoredEntry {
  std::string name;     // preference name (blanks, not underscores)
  std::string text;     // stored text
  std::string comment;  // the preference's comment (may hold LF)
};

struct StorageRead {
  std::vector<std::pair<std::string, std::string>> entries;  // name (blanks restored), text, in stored order
  std::vector<std::uint64_t> lines;                          // each entry's line (value files; else empty)
  std::optional<PrefsError> error;                           // a line that cannot be parsed
};

class PrefStorage {
 public:
  virtual ~PrefStorage() = default;
  // Nothing read (no error) when the storage cannot be opened.
  virtual StorageRead read() const = 0;
  // Writes every entry, replacing what was stored.
  virtual std::optional<PrefsError> write(const std::vector<StoredEntry>& entries) const = 0;
  virtual std::string describe() const = 0;
  // A value file passes over names it does not know; the registry refuses them.
  virtual bool skips_unknown_names() const { return false; }
};

// A preference value file: "# Last updated" header, a comment block per entry,
// "Name_with_underscores = text" lines, CR LF line ends; replaced atomically.
// `new_mode`: the permission bits the file gets when it does not exist yet (a set with a
// password is its owner's alone); a file that exists keeps its own.
class ValueFileStorage : public PrefStorage {
 public:
  explicit ValueFileStorage(std::filesystem::path path,
                            common::NewFileMode new_mode = common::NewFileMode::folder_default)
      : path_(std::move(path)), new_mode_(new_mode) {}
  StorageRead read() const override;
  std::optional<PrefsError> write(const std::vector<StoredEntry>& entries) const override;
  std::string describe() const override { return path_.string(); }
  bool skips_unknown_names() const override { return true; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  common::NewFileMode new_mode_;
};

// The bytes of a value file for the entries, written at the time text `when`
// (the 24-character local time form).
std::string value_file_text(const std::vector<StoredEntry>& entries, std::string_view when);

// The storage of a set without a file path: HKEY_CURRENT_USER\Software\Vantor\Preferences
// on Windows; elsewhere the INI file "Vantor/preferences.ini" in $XDG_CONFIG_HOME or
// ~/.config.
std::unique_ptr<PrefStorage> user_storage();

// The INI file that stands in for the registry (exposed for tests).
class UserIniStorage : public PrefStorage {
 public:
  explicit UserIniStorage(std::filesystem::path path) : path_(std::move(path)) {}
  StorageRead read() const override;
  std::optional<PrefsError> write(const std::vector<StoredEntry>& entries) const override;
  std::string describe() const override { return path_.string(); }

 private:
  std::filesystem::path path_;
};

std::filesystem::path user_config_folder();

#if defined(_WIN32)
// A key under HKEY_CURRENT_USER: one subkey per preference, its default value the text and
// its "Description" value the comment; the key's own default value says when it was written.
// Texts are stored as they stand (the "A" functions, the system code page), as the suite's
// other programs read them.
class RegistryStorage : public PrefStorage {
 public:
  explicit RegistryStorage(std::string key = "Software\\Vantor\\Preferences") : key_(std::move(key)) {}
  StorageRead read() const override;
  std::optional<PrefsError> write(const std::vector<StoredEntry>& entries) const override;
  std::string describe() const override { return "HKEY_CURRENT_USER\\" + key_; }

 private:
  std::string key_;
};
#endif

}  // namespace pravex::config
