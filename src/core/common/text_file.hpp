#pragma once
// Reading a whole file of a text format that its reader holds in memory (INI files,
// client records, the client index), within a size limit checked before anything is
// read, so that a huge or sparse file cannot exhaust memory.
//
//   const auto text = read_text_file(path, 4u << 20);
//   if (!text) return text.outcome;   // "<path>: holds 1073741824 bytes, more than the 4 MiB such a file may hold"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/outcome.hpp"

namespace pravex::common {

// The whole file, refused before anything is read when it holds more than `max_bytes`.
// The outcome names the file and the cause: "does not exist", "is not a regular file", "cannot be
// read", or the size and the limit.
Checked<std::string> read_text_file(const std::filesystem::path& path, std::size_t max_bytes);
// "holds 5368709120 bytes, more than the 4 MiB such a file may hold" (no file named).
Outcome too_large_file(std::uint64_t size, std::size_t max_bytes);

}  // namespace pravex::common
