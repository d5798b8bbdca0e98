/*
 * Tells a missing folder from one without suite folders, stopping at the first match; a plain file
 * named BIN does not count, and is_directory errors mean not found.
 */
#include "config/installation.hpp"

#include <system_error>

#include "common/paths.hpp"

namespace pravex::config {

namespace fs = std::filesystem;

InstallationState check_installation(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return InstallationState::missing;
  for (const std::string_view name : kInstallationFolders) {
    const auto found = common::resolve_nocase(dir / fs::path(std::string(name)));
    if (found && fs::is_directory(*found, ec)) return InstallationState::usable;
  }
  return InstallationState::no_suite_folders;
}

}  // namespace pravex::config
