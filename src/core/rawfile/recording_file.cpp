/*
 * Opens a recording by the path as given, then by a match that ignores case, and words the cause
 * when both fail.
 */
#include "rawfile/recording_file.hpp"

#include <string>
#include <system_error>

#include "common/paths.hpp"

namespace pravex::rawfile {

common::Checked<common::MappedFile> open_recording(const std::filesystem::path& path, common::ReadPattern pattern,
                                                   common::Holding holding) {
  common::Checked<common::MappedFile> result;
  result.value = common::MappedFile::open(path, pattern, holding);
  if (result.value) return result;
  const auto resolved = common::resolve_nocase(path);
  if (resolved) result.value = common::MappedFile::open(*resolved, pattern, holding);
  if (result.value) return result;
  // No match at all means the file does not exist. The error_code form keeps is_regular_file from
  // throwing.
  std::error_code ec;
  std::string why;
  if (!resolved)
    why = "does not exist";
  else if (!std::filesystem::is_regular_file(*resolved, ec))
    why = "is not a regular file";
  else
    why = "cannot be read";
  // Names the path the caller gave, not the resolved spelling.
  result.outcome = common::in_file(common::failed(common::ReadStatus::cannot_open, why), path);
  return result;
}

}  // namespace pravex::rawfile
