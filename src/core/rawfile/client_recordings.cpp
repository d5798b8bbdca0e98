/*
 * Finds a client's recording files by going down two folder levels. client_folder turns a
 * recordings folder and a client code into that client's folder, or a failure with its reason;
 * client_recordings then lists the files in the class folders below the path it returned.
 */
#include "rawfile/client_recordings.hpp"

#include <string>
#include <system_error>

#include "common/paths.hpp"

namespace pravex::rawfile {

namespace fs = std::filesystem;

bool is_listed_folder(const fs::path& folder) {
  // A path ending in a separator has an empty filename, so "AB123/" is refused where "AB123"
  // passes; the empty test also guards front().
  const std::string name = folder.filename().string();
  return !name.empty() && name.front() != '.';
}

common::Outcome check_recordings_folder(const fs::path& recordings) {
  std::error_code ec;
  // With an error_code, a folder that cannot be examined counts as missing instead of throwing.
  if (fs::is_directory(recordings, ec)) return {};
  return common::failed(common::ReadStatus::cannot_open,
                        "the recordings folder " + recordings.string() + " does not exist");
}

common::Checked<fs::path> client_folder(const fs::path& recordings, std::string_view code) {
  common::Checked<fs::path> result;
  if (auto check = check_recordings_folder(recordings); !check) {
    result.outcome = std::move(check);
    return result;
  }
  std::error_code ec;
  // Checked before the code is joined to the path, so that "x/y" cannot lead to a folder deeper
  // down.
  if (!common::is_plain_name(code)) {
    result.outcome = common::failed(common::ReadStatus::wrong_shape, "\"" + std::string(code) + "\" is no client code");
    return result;
  }
  const auto found = common::resolve_nocase(recordings / std::string(code));
  if (!found || !fs::is_directory(*found, ec)) {
    result.outcome = common::failed(common::ReadStatus::cannot_open,
                                    "no client " + std::string(code) + " in " + recordings.string());
    return result;
  }
  result.value = *found;
  return result;
}

std::vector<fs::path> client_recordings(const fs::path& client_folder) {
  std::vector<fs::path> out;
  for (const fs::path& cls : common::list_matching(client_folder, "*", common::EntryKind::folders)) {
    if (!is_listed_folder(cls)) continue;
    for (const fs::path& raw : common::list_matching(cls, "*.RAW", common::EntryKind::files)) out.push_back(raw);
  }
  return out;
}

}  // namespace pravex::rawfile
