#include "clients/sham.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pravex::clients {

bool is_sham_folder(const std::filesystem::path& folder) {
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
  const auto name = folder.filename().string();
  return !name.empty() && name.front() == '.';
#endif
}

}  // namespace pravex::clients
