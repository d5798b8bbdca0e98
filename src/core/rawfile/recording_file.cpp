#include "rawfile/recording_file.hpp"

#include "common/paths.hpp"

namespace pravex::rawfile {

std::optional<common::MappedFile> open_recording(const std::filesystem::path& path) {
  if (auto file = common::MappedFile::open(path)) return file;
  if (auto resolved = common::resolve_nocase(path)) return common::MappedFile::open(*resolved);
  return std::nullopt;
}

}  // namespace pravex::rawfile
