/*
 * Checks a command-line argument before any reading: true means one stderr line has named the
 * problem, and the caller must still stop and set its own exit status.
 */
#include "cli/input_file.hpp"

#include <filesystem>
#include <iostream>
#include <string>

#include "common/mapped_file.hpp"
#include "config/installation.hpp"

namespace pravex::cli {

bool refuse_special_file(std::string_view command, std::string_view path) {
  const auto kind = common::special_file_kind(std::filesystem::path(std::string(path)));
  // A folder passes silently here, as does a path for which no special kind is reported.
  if (!kind || *kind == "a folder") return false;
  std::cerr << command << ": " << path << " is " << *kind << ", not a regular file\n";
  return true;
}

bool refuse_non_installation(std::string_view command, const std::string& dir) {
  if (config::check_installation(dir) == config::InstallationState::usable) return false;
  std::cerr << command << ": " << dir << " is no installation of the suite (see --install-dir)\n";
  return true;
}

}  // namespace pravex::cli
