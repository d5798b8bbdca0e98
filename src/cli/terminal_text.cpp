#include "cli/terminal_text.hpp"

#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace pravex::cli {

std::string escape_controls(std::string_view text, bool keep_line_ends) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool layout = c == '\t' || (c == '\n' && keep_line_ends);
    const bool control = (u < 0x20 && !layout) || u == 0x7f || (u >= 0x80 && u <= 0x9f);
    if (!control) {
      out.push_back(c);
      continue;
    }
    out += "\\x";
    out.push_back(kHex[u >> 4]);
    out.push_back(kHex[u & 15]);
  }
  return out;
}

bool stdout_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

void print_lines(const std::vector<std::string>& lines) {
  const bool terminal = stdout_is_terminal();
  std::string out;
  for (const auto& line : lines) {
    out += terminal ? escape_controls(line, false) : line;
    out += '\n';
  }
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void print_text(std::string_view text) {
  if (stdout_is_terminal()) {
    const std::string shown = escape_controls(text, true);
    std::cout.write(shown.data(), static_cast<std::streamsize>(shown.size()));
  } else {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
}

}  // namespace pravex::cli
