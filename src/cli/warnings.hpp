#pragma once
// The readers' warnings (rawfile/recording_warnings.hpp) on standard error, one line each:
// "<command>: warning: <file>: control block at byte 1024 points back to ...".  The exit
// status stays the command's own: a warning says what was read past, not that nothing was.
#include <string_view>
#include <vector>

#include "common/outcome.hpp"

namespace pravex::cli {

void print_warnings(std::string_view command, const std::vector<common::Outcome>& warnings);

}  // namespace pravex::cli
