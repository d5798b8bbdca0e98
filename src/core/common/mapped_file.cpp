#include "common/mapped_file.hpp"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pravex::common {

#if !defined(_WIN32)
namespace {
// Files up to this size are read whole with one read(); larger ones are mapped.  Readers
// walk chains of blocks spread over the whole file, so every page is touched: a copy into
// memory the process already owns is cheaper than setting up and tearing down a mapping
// page by page (several times cheaper on virtual machines, where each newly mapped page
// costs a hidden fault in the hypervisor).  Larger files are mapped without reading
// ahead: readers need their headers and block headers, not gigabytes of samples, and
// PageReleaser gives back what a walk has touched.
constexpr off_t kReadWholeLimit = off_t{64} << 20;

bool read_exactly(int fd, std::byte* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == size;
}
}  // namespace
#endif

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  release();
  mapping_ = std::exchange(other.mapping_, nullptr);
  size_ = std::exchange(other.size_, 0);
  fallback_ = std::move(other.fallback_);
  whole_ = std::move(other.whole_);
  data_ = mapping_ ? static_cast<const std::byte*>(mapping_)
          : whole_ ? whole_.get()
                   : reinterpret_cast<const std::byte*>(fallback_.data());
  other.data_ = nullptr;
  return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() noexcept {
#if !defined(_WIN32)
  if (mapping_) munmap(mapping_, size_);
#endif
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  fallback_.clear();
  whole_.reset();
}

#if !defined(_WIN32)
namespace {
// Opens without waiting: a FIFO opened for reading would block until a writer comes.
// Anything but a regular file is closed again and refused.
int open_regular(const std::filesystem::path& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
}  // namespace
#endif

PageReleaser::PageReleaser(const MappedFile& file, unsigned visits_per_release)
    : per_release_(std::max(1u, visits_per_release)) {
  if (file.mapped()) {
    mapping_ = file.mapping_;
    size_ = file.size_;
  }
}

void PageReleaser::release() {
  visits_ = 0;
  std::size_t from = 0, to = size_;
  if (!whole_ && low_ <= high_) {
    // The system maps up to 64 KiB around a faulting page; the pages a visit touched lie
    // within that much of its place.
    constexpr std::size_t kAround = std::size_t{64} << 10;
    from = low_ < kAround ? 0 : (low_ - kAround) & ~(kAround - 1);
    to = std::min(size_, high_ + 2 * kAround);
  }
  whole_ = false;
  low_ = SIZE_MAX;
  high_ = 0;
#if !defined(_WIN32)
  // The mapping is private and never written, so dropping its pages loses nothing: a
  // page touched again is read from the file (its cached copy) as before.
  if (to > from) madvise(static_cast<char*>(const_cast<void*>(mapping_)) + from, to - from, MADV_DONTNEED);
#else
  (void)from;
  (void)to;
#endif
}

std::optional<std::string> special_file_kind(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) return std::nullopt;
  switch (status.type()) {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
      return std::nullopt;
    case std::filesystem::file_type::directory:
      return "a folder";
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::socket:
      return "a socket";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "a device";
    default:
      return "a special file";
  }
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
#if !defined(_WIN32)
  struct stat st {};
  const int fd = open_regular(path, st);
  if (fd < 0) return std::nullopt;
  // The size is a hint: a file that grows while it is read is read to its end.
  std::string bytes;
  std::size_t got = 0;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  while (true) {
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
#else
  // A folder opens as a stream on some systems and then throws on the first read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
  } catch (const std::exception&) {
    return std::nullopt;
  }
#endif
}

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path, [[maybe_unused]] ReadPattern pattern,
                                           [[maybe_unused]] Holding holding) {
  MappedFile file;
#if !defined(_WIN32)
  struct stat st {};
  const int fd = open_regular(path, st);
  if (fd < 0) return std::nullopt;
  if (st.st_size > 0 && st.st_size <= kReadWholeLimit && holding == Holding::read_small) {
    const auto size = static_cast<std::size_t>(st.st_size);
    file.whole_ = std::make_unique_for_overwrite<std::byte[]>(size);
    const bool whole = read_exactly(fd, file.whole_.get(), size);
    ::close(fd);
    if (!whole) return std::nullopt;
    file.size_ = size;
    file.data_ = file.whole_.get();
    return file;
  }
  if (st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      // From a cold disk a reader of every byte runs at the disk's speed only with large
      // read-ahead; without any (random advice) it waits for one page per fault.  A sparse
      // walk keeps the default read-around.  (PageReleaser gives walked pages back.)
      if (pattern == ReadPattern::whole) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        madvise(p, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
        // A reader that keeps the mapping walks all of it at once from many threads (the
        // review's chains): the whole file is asked for now, in the disk's own order.
        if (holding == Holding::mapped) ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
      }
      ::close(fd);
      file.mapping_ = p;
      file.size_ = static_cast<std::size_t>(st.st_size);
      file.data_ = static_cast<const std::byte*>(p);
      return file;
    }
  }
  ::close(fd);
#endif
  auto bytes = read_file(path);
  if (!bytes) return std::nullopt;
  file.fallback_ = std::move(*bytes);
  file.size_ = file.fallback_.size();
  file.data_ = reinterpret_cast<const std::byte*>(file.fallback_.data());
  return file;
}

}  // namespace pravex::common
