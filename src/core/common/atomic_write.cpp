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

WriteOutcome replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const auto temp = temporary_sibling(target);
  // The temporary name is the longer one; checking it covers the target too.
  if (auto problem = platform::path_limit_problem(temp); !problem.empty()) return failure(target, problem);
  if (auto problem = platform::write_new_file(temp, bytes); !problem.empty()) return failure(target, problem);
  if (auto problem = platform::replace_file(temp, target); !problem.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return failure(target, problem);
  }
  return {true, {}};
}

}  // namespace pravex::common
