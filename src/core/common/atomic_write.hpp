#pragma once
// Files the suite rewrites are replaced whole: the new bytes go to a temporary sibling,
// are flushed to disk, and the sibling is renamed over the target.  A crash or a full
// disk leaves either the old file or the new one, never a mixture.
//
//   const WriteOutcome written = replace_file_atomically(folder / "Clients.index", bytes);
//   if (!written) std::cerr << written.error << '\n';                  // "<target>: <reason>"
//   replace_file_atomically(record, text, NewFileMode::owner_only);    // a new file: the owner's alone
//   replace_file_atomically(record, text, NewFileMode::owner_only, datapath);  // no link may lead out of it
//   replace_file_atomically(out, [&](const ByteSink& put) { put(head); put(body); return std::string(); });
//                                                                      // a large file, piece by piece
//
// The temporary is always a new file under a fresh name, made so that it can never be an
// existing file or the file a planted link points to.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/byte_sink.hpp"

namespace pravex::common {

struct WriteOutcome {
  WriteOutcome() = default;
  WriteOutcome(bool done, std::string why, std::string reason_alone = {})
      : ok(done), error(std::move(why)), reason(std::move(reason_alone)) {}
  bool ok = false;
  std::string error;   // "<target>: <reason>", for logs; empty on success
  std::string reason;  // the reason alone (the system's text for the error), for messages naming the path themselves
  explicit operator bool() const { return ok; }
};

// Permission bits of a file that does not exist yet.  A file that is replaced keeps the
// permission bits (and, where the process may set them, owner and group) of the file it
// replaces: a record made private by its owner stays private.
enum class NewFileMode {
  folder_default,  // what the folder gives any new file (0666 less the umask)
  owner_only,      // 0600: files that hold personal data or passwords
};

// A target that is a symbolic link stays a link and the file it names gets the new bytes,
// but only while that file lies inside `within` (every link on the way followed): a link
// leading out is refused, so a link planted in a folder of the suite cannot make it change
// a file elsewhere.  `within` empty: the folder that holds the target.
WriteOutcome replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                     NewFileMode new_mode = NewFileMode::folder_default,
                                     const std::filesystem::path& within = {});

// The same, the bytes coming from `produce` piece by piece, so a large file is never held
// whole.  A reason `produce` gives is the failure's reason; the target is then unchanged.
WriteOutcome replace_file_atomically(const std::filesystem::path& target, const ByteProducer& produce,
                                     NewFileMode new_mode = NewFileMode::folder_default,
                                     const std::filesystem::path& within = {});

}  // namespace pravex::common
