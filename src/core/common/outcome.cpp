/*
 * Builds the text of a failure: in_file fills in the file name where it is still empty, and
 * message() later puts it before the sentence.
 */
#include "common/outcome.hpp"

namespace pravex::common {

std::string Outcome::message() const {
  if (file.empty()) return sentence;
  return file + ": " + sentence;
}

Outcome in_file(Outcome outcome, const std::filesystem::path& file) {
  if (outcome.file.empty()) outcome.file = file.string();
  return outcome;
}

std::string_view status_name(ReadStatus status) {
  switch (status) {
    case ReadStatus::ok:
      return "ok";
    case ReadStatus::cannot_open:
      return "cannot open";
    case ReadStatus::truncated:
      return "truncated";
    case ReadStatus::malformed:
      return "malformed";
    case ReadStatus::unsupported:
      return "unsupported";
    case ReadStatus::wrong_shape:
      return "wrong shape";
    case ReadStatus::cannot_write:
      return "cannot write";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number.
  return "unknown";
}

}  // namespace pravex::common
