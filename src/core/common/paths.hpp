#pragma once
// Paths of the suite.  The suite names files the Windows way: names compare without
// regard to case, and a trailing dot is not part of a name ("CLIENT." is the file
// CLIENT).  Every open of a suite file resolves its path through resolve_nocase so
// the same installation works on case-sensitive file systems.
//
//   if (auto record = resolve_nocase(datapath / code / "CLIENT.")) ...   // finds ".../ab123/Client"
//   auto target = resolve_nocase_for_write(folder / "Clients.index");     // a new file: as spelled
//   if (!is_plain_name(code)) return;                                    // before a code names a folder
//   for (const fs::path& raw : list_matching(folder, "*.RAW", EntryKind::files)) ...

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::common {

namespace fs = std::filesystem;

// A name as Windows stores it: trailing dots (and blanks after them) dropped.
std::string windows_name(std::string_view name);

// The existing path that matches `path` component by component without regard to
// case; an exact match wins over other spellings.  Nothing when some component has
// no match.
std::optional<fs::path> resolve_nocase(const fs::path& path);

// As resolve_nocase, but a missing final component keeps its given spelling under the
// resolved parent (for files about to be created).  Nothing when the parent is missing.
std::optional<fs::path> resolve_nocase_for_write(const fs::path& path);

// Suite path text (backslashes, as settings and record files hold them) to a native path.
fs::path from_suite_text(std::string_view text);

// Native path to the text the suite's files and listings show.
std::string to_display_text(const fs::path& path);

// True when `name` can be joined under a folder as one plain entry: not empty, no path
// separator, no "..", no drive letter, no NUL byte, no Windows device name.
bool is_plain_name(std::string_view name);

// True for the names Windows keeps for devices (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9),
// in any case and with any extension ("nul.txt"): such a file or folder opens the device
// instead.  Refused on every system so an installation stays usable when it moves.
bool is_reserved_device_name(std::string_view name);

// Entries of `folder` whose names match `pattern` ("*" and "?" wildcards) without regard
// to case, sorted by name without regard to case.  Empty when the folder is missing.
enum class EntryKind { any, files, folders };
std::vector<fs::path> list_matching(const fs::path& folder, std::string_view pattern, EntryKind kind = EntryKind::any);

// The real file that a write to `path` would change, with every symbolic link on the
// way followed, when it lies inside the real folder `root`; nothing when a link leads
// out of `root` (or `root` does not exist).  Writers of the installation's own files use
// it so that a link planted in a client folder cannot make them change a file elsewhere.
std::optional<fs::path> real_path_inside(const fs::path& path, const fs::path& root);

// Wildcard match ("*", "?") without regard to ASCII case.
bool wildcard_match_nocase(std::string_view pattern, std::string_view name);

}  // namespace pravex::common
