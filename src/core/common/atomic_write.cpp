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

WriteOutcome failure(const std::filesystem::path& path, std::string reason) {
  return {false, path.string() + ": " + reason, std::move(reason)};
}

// A call that failed without setting errno must not be reported as "Success".
WriteOutcome failure(const std::filesystem::path& path, int err) {
  return failure(path, std::string(std::strerror(err != 0 ? err : EIO)));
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
  const bool synced = ::fsync(fd) == 0;
  int err = synced ? 0 : errno;
  if (::close(fd) != 0 && synced) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return failure(target, err);
  }
#else
  {
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f) return failure(target, errno);
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    int err = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
      std::remove(temp.string().c_str());
      return failure(target, err);
    }
  }
#endif
#if !defined(_WIN32)
  // rename(2) itself: std::filesystem::rename can report a refused rename over a folder
  // as "Success".
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return failure(target, err);
  }
#else
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return failure(target, ec.message());
  }
#endif
  return {true, {}};
}

}  // namespace pravex::common
