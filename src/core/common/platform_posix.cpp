#include "common/platform.hpp"

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pravex::common::platform {

std::string write_new_file(const fs::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return std::strerror(err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    return std::strerror(err);
  }
  return {};
}

std::string replace_file(const fs::path& source, const fs::path& target) {
  // rename(2) would replace a read-only file (only the folder's rights count); the user
  // who made it read-only, as on Windows, wants it kept.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return "the file is read-only";
  if (std::rename(source.c_str(), target.c_str()) != 0) return std::strerror(errno);
  return {};
}

std::string path_limit_problem(const fs::path&) { return {}; }

fs::path stored_spelling(const fs::path& existing) { return existing; }

std::string name_text(const fs::path& path) { return path.string(); }

bool is_hidden_entry(const fs::path& entry) {
  const auto name = entry.filename().string();
  return !name.empty() && name.front() == '.';
}

}  // namespace pravex::common::platform

#endif
