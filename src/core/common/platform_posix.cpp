#include "common/platform.hpp"

#if !defined(_WIN32)

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pravex::common::platform {

namespace {

// Gives the new file the mode and owner of the file it will replace.  The new file starts
// owner-only, so the bytes are never readable more widely than the old file allowed.  A
// change of owner needs privileges most processes lack; the mode alone then still keeps
// other users out.
void take_over_attributes(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not permitted: try the group alone, which a member of it may set.
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

std::string write_new_file(const fs::path& path, const ByteProducer& produce, const fs::path& replacing,
                           bool owner_only) {
  struct stat old {};
  const bool takes_over = !replacing.empty() && ::stat(replacing.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t create_mode = takes_over || owner_only ? 0600 : 0666;
  // Never through an existing name: O_EXCL fails on any entry there, a dangling link
  // included; O_NOFOLLOW keeps that where a file system treats O_EXCL loosely.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode);
  if (fd < 0) return std::strerror(errno);
  if (takes_over) take_over_attributes(fd, old);
  int write_error = 0;
  const ByteSink put = [fd, &write_error](std::string_view piece) {
    const char* p = piece.data();
    std::size_t left = piece.size();
    while (left > 0 && write_error == 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno != EINTR) write_error = errno;
        continue;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return write_error == 0;
  };
  std::string not_made;
  try {
    not_made = produce(put);
  } catch (...) {
    // Memory that ran out while the bytes were made: no half-written temporary stays.
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  if (write_error != 0 || !not_made.empty()) {
    ::close(fd);
    ::unlink(path.c_str());
    return write_error != 0 ? std::strerror(write_error) : not_made;
  }
  // The descriptor is closed whether or not the flush worked.
  const bool synced = ::fsync(fd) == 0;
  int err = synced ? 0 : errno;
  if (::close(fd) != 0 && synced) err = errno;
  if (!synced || err != 0) {
    ::unlink(path.c_str());
    return std::strerror(err != 0 ? err : EIO);
  }
  return {};
}

void reuse_freed_memory() {
#if defined(__GLIBC__)
  // glibc hands a freed block above a moving threshold back to the system, and gives back
  // free heap beyond twice that threshold; the threshold starts at 128 KiB and only rises
  // as large blocks are freed.  A batch export took each recording's memory anew, page by
  // page, and spent most of its time in page faults.  This starts where glibc's own rise
  // ends (blocks up to 32 MiB from the heap, up to 64 MiB of free heap kept per arena);
  // larger blocks are mapped and given back as before.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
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

std::u16string decode_code_page(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

std::string encode_code_page(std::u16string_view text) {
  std::string out(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x100) out[i] = static_cast<char>(text[i]);
  return out;
}

std::string code_page_characters() { return "ISO 8859-1 characters"; }

bool is_hidden_entry(const fs::path& entry) {
  const auto name = entry.filename().string();
  return !name.empty() && name.front() == '.';
}

}  // namespace pravex::common::platform

#endif
