#pragma once
// Files the suite writes are replaced whole: the new bytes go to a temporary sibling, are
// flushed to disk, and the sibling is renamed over the target.  A crash or a full disk
// leaves either the old file or the new one, never a mixture.  Every writer of the system
// goes through here, so the rules for what may be replaced live in one place.
//
//   const Outcome written = replace_file_atomically(folder / "Clients.index", bytes);
//   if (!written) std::cerr << written.message() << '\n';              // "<target>: <reason>"
//   replace_file_atomically(record, text, NewFileMode::owner_only);    // a new file: the owner's alone
//   replace_file_atomically(record, text, NewFileMode::owner_only, datapath);  // no link below datapath
//   replace_file_atomically(out, [&](const ByteSink& put) { put(head); put(body); return std::string(); },
//                           export_rules(recording));                          // never over a recording
//   if (const Outcome why = check_target(log, {}); !why) ...           // before an append
//
// A failure is a cannot_write outcome naming the target, its sentence the reason alone.
// The target is the name the writer was given: a symbolic link there is refused, never
// followed, and so is anything but a regular file (a FIFO, a device, a folder).  The
// temporary is always a new file under a fresh name, made so that it can never be an
// existing file or the file a planted link points to; temporaries a killed writer left
// behind are removed by a later write to the same folder once they are a minute old.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/byte_sink.hpp"
#include "common/outcome.hpp"

namespace pravex::common {

// Permission bits of a file that does not exist yet.  A file that is replaced keeps the
// permission bits (and, where the process may set them, owner and group) of the file it
// replaces: a record made private by its owner stays private.
enum class NewFileMode {
  folder_default,  // what the folder gives any new file (0666 less the umask)
  owner_only,      // 0600: files that hold personal data or passwords
};

// What a write may replace.  The target itself must always be absent or a regular file
// that is no symbolic link.
struct WriteRules {
  NewFileMode new_mode = NewFileMode::folder_default;
  // A folder the writer owns (an installation's client folder, an export's --out): no name
  // on the way below it may be a symbolic link, and the target must lie inside it.  Empty:
  // the folders on the way are the user's choice, only the target's own name is checked.
  std::filesystem::path within;
  // The file the bytes are made from: never replaced, whatever name leads to it.
  std::filesystem::path input;
  // An existing file that reads as a recording ("RAWD" header) is refused: exports never
  // write over a recording, whatever it is called.
  bool keep_recordings = false;
};

// The rules of an export made from `input`: never the input, never a recording, no link
// below `within` (an export's folder; empty: the target's own name only).
inline WriteRules export_rules(const std::filesystem::path& input, const std::filesystem::path& within = {}) {
  return WriteRules{NewFileMode::folder_default, within, input, true};
}
// The rules of a file of an installation (or another folder the suite owns) at `root`.
inline WriteRules inside(const std::filesystem::path& root, NewFileMode new_mode = NewFileMode::folder_default) {
  return WriteRules{new_mode, root, {}, false};
}

// Why `target` may not be replaced under `rules` (a cannot_write outcome naming `target`,
// its sentence the reason alone: "it is a FIFO, not a regular file"), or success.  Writers that cannot replace a file
// whole (an appended log) ask this first.
Outcome check_target(const std::filesystem::path& target, const WriteRules& rules = {});

// Replaces `target` by `bytes` (see check_target for what is refused).
Outcome replace_file_atomically(const std::filesystem::path& target, std::string_view bytes, const WriteRules& rules);
// The same, the bytes coming from `produce` piece by piece, so a large file is never held
// whole.  A reason `produce` gives is the failure's reason; the target is then unchanged.
Outcome replace_file_atomically(const std::filesystem::path& target, const ByteProducer& produce,
                                const WriteRules& rules);

// The short forms most writers use.
Outcome replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                NewFileMode new_mode = NewFileMode::folder_default,
                                const std::filesystem::path& within = {});
Outcome replace_file_atomically(const std::filesystem::path& target, const ByteProducer& produce,
                                NewFileMode new_mode = NewFileMode::folder_default,
                                const std::filesystem::path& within = {});

namespace detail {
// The temporary sibling's name for a target called `name`: "." name ".tmp" and 16 hex
// digits, the name cut so that the whole stays within 255 characters.
std::filesystem::path temporary_name(const std::filesystem::path& name, std::string_view digits);
// True for a name of that pattern.
bool is_temporary_name(const std::filesystem::path& name);
// Removes the temporaries in `folder` last changed at least a minute ago; returns how many.
int remove_stale_temporaries(const std::filesystem::path& folder);
}  // namespace detail

}  // namespace pravex::common
