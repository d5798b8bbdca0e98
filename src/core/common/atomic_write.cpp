#include "common/atomic_write.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

#include "common/paths.hpp"
#include "common/platform.hpp"

namespace pravex::common {

namespace {

namespace fs = std::filesystem;

// Enough tries that only a folder that refuses new files (or someone racing every name)
// makes the write fail for want of a name.
constexpr int kNameTries = 16;

fs::path temporary_sibling(const fs::path& target) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string suffix(16, '0');
  for (std::uint64_t bits = rng(); char& digit : suffix) {
    digit = "0123456789abcdef"[bits & 15];
    bits >>= 4;
  }
  return target.parent_path() / ("." + target.filename().string() + ".tmp" + suffix);
}

WriteOutcome failure(const fs::path& path, std::string reason) {
  // A failure without a reason of its own must not read as a success.
  if (reason.empty()) reason = std::strerror(EIO);
  return {false, path.string() + ": " + reason, std::move(reason)};
}

bool name_taken(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

WriteOutcome replace_file_atomically(const fs::path& path, std::string_view bytes, NewFileMode new_mode,
                                     const fs::path& within) {
  return replace_file_atomically(path, whole_content(bytes), new_mode, within);
}

WriteOutcome replace_file_atomically(const fs::path& path, const ByteProducer& produce, NewFileMode new_mode,
                                     const fs::path& within) {
  const fs::path root = !within.empty() ? within : path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The file that gets the bytes: the target with every link followed.  Where the folder
  // itself is missing the write below fails with the system's own reason.
  fs::path target = path;
  std::error_code ec;
  if (fs::exists(root, ec)) {
    const auto real = real_path_inside(path, root);
    if (!real)
      return failure(path, "a symbolic link leads outside " + root.string() + "; the file there is not changed");
    target = *real;
  }
  // The temporary names are as long as each other, but only the target's own name can be a device's.
  for (const auto& checked : {target, temporary_sibling(target)})
    if (auto problem = platform::path_limit_problem(checked); !problem.empty()) return failure(path, problem);
  std::string problem;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const fs::path temp = temporary_sibling(target);
    problem = platform::write_new_file(temp, produce, target, new_mode == NewFileMode::owner_only);
    if (problem.empty()) {
      if (problem = platform::replace_file(temp, target); problem.empty()) return {true, {}};
      fs::remove(temp, ec);
      return failure(path, problem);
    }
    // Another file, or a link, holds that name: it is left alone and another name tried.
    if (!name_taken(temp)) break;
  }
  return failure(path, problem);
}

}  // namespace pravex::common
