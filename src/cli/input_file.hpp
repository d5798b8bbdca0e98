#pragma once
// The readers refuse anything but a regular file (a FIFO would block them); the
// subcommands say so instead of the reader's general "no readable ..." line.
#include <string_view>

namespace pravex::cli {

// True, after one line on stderr ("<command>: <path> is a FIFO, not a regular file"),
// when `path` exists and is not a regular file.
bool refuse_special_file(std::string_view command, std::string_view path);

// True, after one line on stderr ("<command>: <dir> is no installation of the suite (see
// --install-dir)"), when `dir` is not an installation of the suite.
bool refuse_non_installation(std::string_view command, const std::string& dir);

}  // namespace pravex::cli
