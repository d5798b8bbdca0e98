#pragma once
// What went wrong and where.  Every reader gives this beside its own result codes (which
// callers keep using unchanged): a status, the place (a byte offset for binary formats, a
// line number for text formats) and one short English sentence a user can act on, such as
// "control record at byte 1234567 runs past the end of the file (16079348 bytes)".
//
//   Outcome cut = failed_at_byte(ReadStatus::truncated, 1234567,
//                                "control record at byte 1234567 runs past the end of the file");
//   cut = in_file(std::move(cut), path);
//   cut.message();                                  // "<path>: control record at byte 1234567 runs ..."
//   Checked<std::string> line{std::nullopt, cut};   // a reader's value, or why there is none

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pravex::common {

enum class ReadStatus : std::uint8_t {
  ok,
  cannot_open,   // missing, not a regular file, or not readable
  truncated,     // the data ends before the format says it does
  malformed,     // bytes or text that break the format's rules
  unsupported,   // a form this reader does not take (format code, protocol level, opcode)
  wrong_shape,   // read in full, but not the value the caller needs
  cannot_write,  // a result could not be stored
};

enum class Place : std::uint8_t { none, byte, line };

struct Outcome {
  ReadStatus status = ReadStatus::ok;
  Place place = Place::none;
  std::uint64_t at = 0;  // byte offset from the start of the data, or 1-based line number
  std::string file;      // the file concerned, when the reader knows it
  std::string sentence;  // the cause and place, without the file name

  bool ok() const { return status == ReadStatus::ok; }
  explicit operator bool() const { return ok(); }
  // "<file>: <sentence>", or the sentence alone when no file is known.
  std::string message() const;
};

inline Outcome succeeded() { return {}; }
inline Outcome failed(ReadStatus status, std::string sentence) {
  return Outcome{status, Place::none, 0, {}, std::move(sentence)};
}
inline Outcome failed_at_byte(ReadStatus status, std::uint64_t offset, std::string sentence) {
  return Outcome{status, Place::byte, offset, {}, std::move(sentence)};
}
inline Outcome failed_at_line(ReadStatus status, std::uint64_t line, std::string sentence) {
  return Outcome{status, Place::line, line, {}, std::move(sentence)};
}
// The same outcome naming `file` (kept when one is named already).
Outcome in_file(Outcome outcome, const std::filesystem::path& file);

// "cannot open", "truncated", ... for listings and tests.
std::string_view status_name(ReadStatus status);

// A reader's value together with the outcome that explains a missing one.
template <typename T>
struct Checked {
  std::optional<T> value;
  Outcome outcome;

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  T& operator*() { return *value; }
  const T* operator->() const { return &*value; }
  T* operator->() { return &*value; }
};

}  // namespace pravex::common
