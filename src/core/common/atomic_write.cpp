#include "common/atomic_write.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pravex::common {

namespace {

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::string name = "." + target.filename().string() + ".tmp" + std::to_string(rng() % 1000000);
  return target.parent_path() / name;
}

WriteOutcome failure(const std::filesystem::path& path, int err) {
  return {false, path.string() + ": " + std::strerror(err)};
}

}  // namespace

WriteOutcome replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const auto temp = temporary_sibling(target);
#if !defined(_WIN32)
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failure(target, errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return failure(target, err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return failure(target, err);
  }
#else
  {
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f) return failure(target, errno);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    int err = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
      std::remove(temp.string().c_str());
      return failure(target, err ? err : EIO);
    }
  }
#endif
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return {false, target.string() + ": " + ec.message()};
  }
  return {true, {}};
}

}  // namespace pravex::common
