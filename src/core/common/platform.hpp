#pragma once
// The few file-system steps that differ between Windows and the POSIX systems, each
// behind one small function so the rest of core stays free of system headers.
// Windows builds use the wide ("W") functions throughout: a narrow path text of the
// program converts to UTF-16 the way std::filesystem does it (each byte one ISO 8859-1
// character, the suite's own text encoding), so a name such as "é" is stored as U+00E9
// whatever the system code page; name_text turns it back.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/byte_sink.hpp"

namespace pravex::common::platform {

namespace fs = std::filesystem;

// Creates `path` (which must not exist) holding the bytes `produce` hands over piece by
// piece, flushed to the disk.  Empty on success, otherwise why not (what `produce` reports
// as its own failure, or the system's reason); a failed call leaves no file behind.  An
// entry already under that name, a symbolic link included, makes it fail: nothing is
// written through it.  Where the system has permission bits, the new file takes the mode
// (and, where the process may set them, owner and group) of `replacing` when that is a
// regular file; otherwise 0600 when `owner_only`, or what the folder gives any new file.
std::string write_new_file(const fs::path& path, const ByteProducer& produce, const fs::path& replacing = {},
                           bool owner_only = false);
inline std::string write_new_file(const fs::path& path, std::string_view bytes, const fs::path& replacing = {},
                                  bool owner_only = false) {
  return write_new_file(path, whole_content(bytes), replacing, owner_only);
}

// For programs that work through many files one after another (the command-line tool):
// memory a file's work frees is kept for the next file's instead of going back to the
// system at once, so each page is not taken anew, at a fault per page, for every file.
// Call once, first thing in main.
void reuse_freed_memory();

// Puts `source` in the place of `target` in one step: either target keeps its old bytes or
// it has source's, never a mixture (rename(2); MoveFileExW with MOVEFILE_REPLACE_EXISTING
// and MOVEFILE_WRITE_THROUGH).  Empty on success, otherwise why not (for instance another
// program holding the target open without sharing it, or a read-only target).
std::string replace_file(const fs::path& source, const fs::path& target);

// Why `path` cannot be used as a file name on this system (on Windows: too long, or one
// of its names is a device's such as "NUL"), or empty.
std::string path_limit_problem(const fs::path& path);

// The spelling the file system keeps for an existing path: on Windows, where any case of
// a name opens the file, each name as it is stored (and "CLIENT." as "CLIENT"); the path
// itself elsewhere.
fs::path stored_spelling(const fs::path& existing);

// The program's text for a path or name: its bytes on POSIX systems; on Windows the UTF-16
// name turned back into ISO 8859-1 (a character beyond it becomes '?').
std::string name_text(const fs::path& path);

// The suite's 8-bit text and UTF-16: ISO 8859-1 on POSIX systems, the ANSI code page on
// Windows.  The encoder leaves whatever the code page substitutes for a character it has
// no byte for; common/code_page.hpp finds and refuses those.
std::u16string decode_code_page(std::string_view bytes);
std::string encode_code_page(std::u16string_view text);
// "ISO 8859-1 characters", or "the characters of code page 1252".
std::string code_page_characters();

// How many threads the process can usefully run at once: the processors its affinity mask
// allows (taskset, a cgroup's cpuset), cut to its cgroup's CPU quota (a container or a
// shared server's slice, rounded up), at least 1.  Batch work starts this many workers.
unsigned available_cpus();

// True for an entry the system hides: the hidden or system attribute on Windows, a
// leading dot elsewhere.
bool is_hidden_entry(const fs::path& entry);

}  // namespace pravex::common::platform
