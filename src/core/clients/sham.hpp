#pragma once
// Sham clients (demonstration and test clients of the suite) live in client folders that
// ordinary lists leave out.  On Windows such a folder carries the hidden or system
// attribute; elsewhere, where those attributes do not exist, a folder whose name begins
// with "." (the hidden-folder convention) plays that part.

#include <filesystem>

namespace pravex::clients {

bool is_sham_folder(const std::filesystem::path& folder);

}  // namespace pravex::clients
