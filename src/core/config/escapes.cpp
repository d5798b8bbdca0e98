/*
 * Decodes one backslash escape at a time, appending the result to the caller's string and
 * returning the characters consumed, so the caller can step past them. On failure nothing has been
 * appended.
 */
#include "config/escapes.hpp"

namespace pravex::config::detail {

namespace {
int hex_value(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  return -1;
}
bool is_octal(char c) { return c >= '0' && c <= '7'; }
}  // namespace

std::optional<std::size_t> decode_escape(std::string_view text, std::string& out) {
  if (text.empty()) return std::nullopt;
  const char e = text[0];
  switch (e) {
    case '\\':
    case '\'':
    case '"':
      out.push_back(e);
      return 1;
    case 'n':
      out.push_back('\n');
      return 1;
    case 'r':
      out.push_back('\r');
      return 1;
    case 't':
      out.push_back('\t');
      return 1;
    case 'a':
      out.push_back('\x07');
      return 1;
    case 'b':
      out.push_back('\x08');
      return 1;
    case 'f':
      out.push_back('\x0c');
      return 1;
    case 'v':
      out.push_back('\x0b');
      return 1;
    case 'x': {
      const int h1 = text.size() > 1 ? hex_value(text[1]) : -1;
      const int h2 = text.size() > 2 ? hex_value(text[2]) : -1;
      // Both digits are required: "x41" gives 4 * 16 + 1 = 65, 'A', while "x4" followed by a
      // non-hex character fails.
      if (h1 < 0 || h2 < 0) return std::nullopt;
      out.push_back(static_cast<char>(h1 * 16 + h2));
      return 3;
    }
    default:
      break;
  }
  if (!is_octal(e)) {
    // An unknown escape keeps its backslash: 'q' appends both characters yet uses one, as the
    // backslash lies before `text`.
    out.push_back('\\');
    out.push_back(e);
    return 1;
  }
  // Up to three octal digits.
  unsigned v = static_cast<unsigned>(e - '0');
  std::size_t used = 1;
  while (used < 3 && used < text.size() && is_octal(text[used])) v = v * 8 + static_cast<unsigned>(text[used++] - '0');
  // Three octal digits can exceed a byte: "777" is 511, and the mask keeps 255.
  out.push_back(static_cast<char>(v & 0xFF));
  return used;
}

}  // namespace pravex::config::detail
