#pragma once
// A read-only view of a whole file: read with one system call, or memory-mapped when it
// is very large.  Opening is a separate step so construction does no I/O.
//
//   const std::optional<MappedFile> file = MappedFile::open(path);   // nothing: missing, unreadable, no file
//   if (!file) return;
//   const ByteView bytes = file->bytes();                           // valid while `file` lives
//   PageReleaser pages(*file);                                      // a long walk: pages.visited() per block

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.hpp"

namespace pravex::common {

// How a reader will go through a mapped file, so the system reads ahead as far as it pays.
// `whole`: from the start to the end, every byte (samples, an export): large read-ahead.
// `sparse`: hopping along a chain of blocks over bytes it never looks at (the control
// records between the samples): the system's own read-around, which does not fetch the
// samples a hop skips.
enum class ReadPattern { whole, sparse };

// Whether a small file is read into memory (one system call, the usual case) or mapped
// as a large one is.  A reader that keeps the bytes open for long and gives walked pages
// back (PageReleaser) maps whatever the size: read into memory the whole file would stay
// counted to the process.
enum class Holding { read_small, mapped };

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&&) noexcept;
  MappedFile& operator=(MappedFile&&) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Nothing when the file cannot be opened or read, or is not a regular file.  An empty
  // file gives an empty view.
  static std::optional<MappedFile> open(const std::filesystem::path& path, ReadPattern pattern = ReadPattern::whole,
                                        Holding holding = Holding::read_small);

  ByteView bytes() const { return {data_, size_}; }
  // True when the bytes are a mapping of the file (files over 64 MiB).
  bool mapped() const { return mapping_ != nullptr; }
  std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }
  std::size_t size() const { return size_; }

 private:
  void release() noexcept;
  friend class PageReleaser;

  const std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // start of the mapping, when mapped
  std::string fallback_;     // the file's bytes, when read by the portable reader
  // The file's bytes, when read whole with one read(): left uninitialised until read, so
  // each page is written once, by the read.
  std::unique_ptr<std::byte[]> whole_;
};

// Keeps the memory of a long walk over a mapped file bounded.  Each page of a mapping
// that a walk touches stays counted to the process until it is given back, so a walk
// along the block chains of a recording of gigabytes would hold gigabytes.  Walkers
// call visited() once per block; every so often the touched pages are given back (they
// stay in the system's file cache, and a page touched again is mapped again from there).
// For a file read into memory, or without a file (default), it does nothing.
class PageReleaser {
 public:
  // A visit maps at most a few pages (the kernel maps up to 64 KiB around a fault), so
  // 128 visits hold at most about 8 MiB.  Walkers whose visits touch more give a smaller
  // count (the EDF+ writer's visit is a megabyte of records).
  static constexpr unsigned kVisitsPerRelease = 128;
  PageReleaser() = default;
  explicit PageReleaser(const MappedFile& file, unsigned visits_per_release = kVisitsPerRelease);

  void visited() {
    if (!mapping_) return;
    whole_ = true;
    if (++visits_ >= per_release_) release();
  }
  // A visit at a known place: the pages given back are then only those around the places
  // visited since the last time, which costs far less than the whole mapping's.
  // Visits that all lie within kNearby of each other hold few pages however many they
  // are (a walk along blocks packed closely, many to a page), so they are given back only
  // once they spread further: a walk in file order then costs one release a megabyte.
  static constexpr std::size_t kNearby = std::size_t{1} << 20;
  void visited(std::size_t offset) {
    if (!mapping_) return;
    low_ = std::min(low_, offset);
    high_ = std::max(high_, offset);
    if (++visits_ >= per_release_ && (whole_ || high_ - low_ >= kNearby)) release();
  }

 private:
  void release();

  const void* mapping_ = nullptr;
  std::size_t size_ = 0;
  unsigned visits_ = 0;
  unsigned per_release_ = kVisitsPerRelease;
  bool whole_ = false;  // a visit at no known place since the last release
  std::size_t low_ = SIZE_MAX, high_ = 0;
};

// The whole file as bytes, or nothing when it cannot be read.  Only regular files are
// read: opening a FIFO would wait for a writer forever, and a device may never end.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Why the file at `path` is not read as a file's bytes although it exists: "a folder",
// "a FIFO", "a socket", "a device" or "a special file"; nothing for a regular file or
// a path that does not exist (symbolic links are followed).  For failure messages.
std::optional<std::string> special_file_kind(const std::filesystem::path& path);

}  // namespace pravex::common
