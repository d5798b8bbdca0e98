#include "common/atomic_write.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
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

#if !defined(_WIN32)
// Gives the temporary file the mode and owner of the file it will replace.  The
// temporary starts owner-only, so the bytes are never readable more widely than the old
// file allowed.  A change of owner needs privileges most processes lack; the mode alone
// then still keeps other users out.
void take_over_attributes(int fd, const struct stat& old) {
  struct stat now {};
  if (fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not permitted: try the group alone, which a member of it may set.
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  fchmod(fd, old.st_mode & 07777);
}
#endif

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
#if !defined(_WIN32)
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t create_mode = replacing || new_mode == NewFileMode::owner_only ? 0600 : 0666;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
  if (fd < 0) return failure(target, errno);
  if (replacing) take_over_attributes(fd, old);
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
