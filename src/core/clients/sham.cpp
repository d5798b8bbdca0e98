/*
 * Decides whether a folder is sham solely by the platform's hidden-entry test.
 */
#include "clients/sham.hpp"

#include "common/platform.hpp"

namespace pravex::clients {

bool is_sham_folder(const std::filesystem::path& folder) { return common::platform::is_hidden_entry(folder); }

}  // namespace pravex::clients
