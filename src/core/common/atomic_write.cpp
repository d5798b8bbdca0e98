#include "common/atomic_write.hpp"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "common/platform.hpp"

namespace pravex::common {

namespace {

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::string name = "." + target.filename().string() + ".tmp" + std::to_string(rng() % 1000000);
  return target.parent_path() / name;
}

WriteOutcome failure(const std::filesystem::path& path, std::string reason) {
  // A failure without a reason of its own must not read as a success.
  if (reason.empty()) reason = std::strerror(EIO);
  return {false, path.string() + ": " + reason, std::move(reason)};
}

}  // namespace

WriteOutcome replace_file_atomically(const std::filesystem::path& path, std::string_view bytes, NewFileMode new_mode) {
  // A symbolic link stays a link: the file it names gets the new bytes.  Renaming over
  // the link itself would leave the file it names with the old content.
  std::error_code link_ec;
  std::filesystem::path target = path;
  if (std::filesystem::is_symlink(path, link_ec)) {
    const auto real = std::filesystem::weakly_canonical(path, link_ec);
    if (!link_ec) target = real;
  }
  const auto temp = temporary_sibling(target);
  // The temporary name is the longer one, but only the target's own name can be a device's.
  for (const auto& checked : {target, temp})
    if (auto problem = platform::path_limit_problem(checked); !problem.empty()) return failure(target, problem);
  if (auto problem = platform::write_new_file(temp, bytes, target, new_mode == NewFileMode::owner_only);
      !problem.empty())
    return failure(target, problem);
  if (auto problem = platform::replace_file(temp, target); !problem.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return failure(target, problem);
  }
  return {true, {}};
}

}  // namespace pravex::common
