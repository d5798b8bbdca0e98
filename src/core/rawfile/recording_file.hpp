#pragma once
// Opening a recording: the one way readers get a recording's bytes from a path, so every
// reader sees the same bounded view and the same case-insensitive lookup.
//
//   const auto file = open_recording(dir / "c3a1.raw");
//   if (!file) return file.outcome;          // "<path>: does not exist"
//   rawcb(file->bytes());

#include <filesystem>

#include "common/mapped_file.hpp"
#include "common/outcome.hpp"

namespace pravex::rawfile {

// The recording's bytes through one bounded reader.  The path is tried as given, then
// resolved without regard to case.  Nothing when it cannot be opened, with the cause
// ("does not exist", "is not a regular file", "cannot be read"); the outcome names the file.
// `pattern`: how the caller goes through the bytes (see common::ReadPattern); `holding`:
// whether a small recording is read into memory (see common::Holding).
common::Checked<common::MappedFile> open_recording(const std::filesystem::path& path,
                                                   common::ReadPattern pattern = common::ReadPattern::whole,
                                                   common::Holding holding = common::Holding::read_small);

}  // namespace pravex::rawfile
