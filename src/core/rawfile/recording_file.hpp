#pragma once
// Opening a recording: the one way readers get a recording's bytes from a path, so every
// reader sees the same bounded view and the same case-insensitive lookup.
//
//   if (auto file = open_recording(dir / "c3a1.raw")) rawcb(file->bytes());

#include <filesystem>
#include <optional>

#include "common/mapped_file.hpp"

namespace pravex::rawfile {

// The recording's bytes through one bounded reader.  The path is tried as given, then
// resolved without regard to case.  Nothing when it cannot be opened.
std::optional<common::MappedFile> open_recording(const std::filesystem::path& path);

}  // namespace pravex::rawfile
