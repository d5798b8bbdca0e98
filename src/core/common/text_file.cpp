/*
 * Loads a whole file into memory under a size limit, turning each refusal into an outcome that
 * names the path. Existence, file type and size are checked before the read, and the size once
 * more on the bytes obtained.
 */
#include "common/text_file.hpp"

#include <system_error>

#include "common/mapped_file.hpp"

namespace pravex::common {

Outcome too_large_file(std::uint64_t size, std::size_t max_bytes) {
  // A limit that is a whole number of MiB is shown so: 4194304 prints as "4 MiB", 5000 as "5000
  // bytes".
  const std::string limit = max_bytes % (std::size_t{1} << 20) == 0 ? std::to_string(max_bytes >> 20) + " MiB"
                                                                    : std::to_string(max_bytes) + " bytes";
  return failed(ReadStatus::unsupported,
                "holds " + std::to_string(size) + " bytes, more than the " + limit + " such a file may hold");
}

Checked<std::string> read_text_file(const std::filesystem::path& path, std::size_t max_bytes) {
  Checked<std::string> result;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    result.outcome = in_file(failed(ReadStatus::cannot_open, "does not exist"), path);
    return result;
  }
  if (!std::filesystem::is_regular_file(status)) {
    result.outcome = in_file(failed(ReadStatus::cannot_open, "is not a regular file"), path);
    return result;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A failed size query does not end the call; the read goes ahead and the check after it still
  // applies the limit.
  if (!ec && size > max_bytes) {
    result.outcome = in_file(too_large_file(size, max_bytes), path);
    return result;
  }
  result.value = read_file(path);
  if (!result.value) {
    result.outcome = in_file(failed(ReadStatus::cannot_open, "cannot be read"), path);
  } else if (result.value->size() > max_bytes) {  // grew while it was read
    result.outcome = in_file(too_large_file(result.value->size(), max_bytes), path);
    // Drops the oversized content so that a failed outcome never comes with a value.
    result.value.reset();
  }
  return result;
}

}  // namespace pravex::common
