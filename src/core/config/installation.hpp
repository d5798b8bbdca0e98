#pragma once
// Whether a folder looks like an installation of the suite, so that a mistyped or
// missing installation folder can be named at start-up instead of showing empty lists.
//
//   switch (check_installation(dir)) {
//     case InstallationState::usable: break;
//     case InstallationState::missing: ...            // no such folder
//     case InstallationState::no_suite_folders: ...   // a folder, but none of kInstallationFolders in it
//   }

#include <array>
#include <filesystem>
#include <string_view>

namespace pravex::config {

// Folders of which an installation holds at least one (names compared without case).
inline constexpr std::array<std::string_view, 5> kInstallationFolders = {"BIN", "CLIENTS", "Preferences", "ARCHIVES",
                                                                         "Utilities"};

enum class InstallationState { usable, missing, no_suite_folders };

InstallationState check_installation(const std::filesystem::path& dir);

}  // namespace pravex::config
