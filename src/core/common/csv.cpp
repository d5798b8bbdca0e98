/*
 * Scans the field first, so plain text is appended unchanged and the rest is quoted character by
 * character.
 */
#include "common/csv.hpp"

namespace pravex::common {

void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace pravex::common
