#pragma once
// A read-only view of a whole file: read with one system call, or memory-mapped when it
// is very large.  Opening is a separate step so construction does no I/O.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.hpp"

namespace pravex::common {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&&) noexcept;
  MappedFile& operator=(MappedFile&&) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Nothing when the file cannot be opened or read.  An empty file gives an empty view.
  static std::optional<MappedFile> open(const std::filesystem::path& path);

  ByteView bytes() const { return {data_, size_}; }
  std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }
  std::size_t size() const { return size_; }

 private:
  void release() noexcept;

  const std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;       // start of the mapping, when mapped
  std::string fallback_;          // the file's bytes, when read instead of mapped
};

// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace pravex::common
