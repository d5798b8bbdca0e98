#pragma once
// Where a client's recordings are: the recordings folder (RAWPATH) holds a folder per
// client, that one a folder per protocol class, and those the "*.RAW" files.  Export and
// the session figures find them the same way.
//
//   const auto folder = client_folder(env.RAWPATH, "AB123");    // found without regard to case
//   if (!folder) std::cerr << folder.outcome.message() << '\n';
//   for (const auto& raw : client_recordings(*folder)) ...     // class by class, by name

#include <filesystem>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"

namespace pravex::rawfile {

// False for names starting with a dot (and empty ones): no client or class lives there.
bool is_listed_folder(const std::filesystem::path& folder);

// Ok when `recordings` is a folder; otherwise "the recordings folder ... does not exist".
common::Outcome check_recordings_folder(const std::filesystem::path& recordings);

// The folder of client `code` in `recordings`, or why there is none ("the recordings folder
// ... does not exist", "\"x/y\" is no client code", "no client X in ...").
common::Checked<std::filesystem::path> client_folder(const std::filesystem::path& recordings, std::string_view code);

// Every "*.RAW" file of the client's protocol-class folders.
std::vector<std::filesystem::path> client_recordings(const std::filesystem::path& client_folder);

}  // namespace pravex::rawfile
