/*
 * Writes text to standard output and standard error, passing it through escape_controls when the
 * stream in question is a terminal. The whole-text functions build their bytes first and hand them
 * over in one write. TextOut does the same for text that comes in pieces, by putting an
 * EscapingBuffer in front of std::cout.
 */
#include "cli/terminal_text.hpp"

#include <cstdio>
#include <iostream>

#include "common/text.hpp"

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
    // Plain char may be signed, so the ranges above 0x7f and the shifts below need the unsigned
    // value.
    const auto u = static_cast<unsigned char>(c);
    const bool layout = c == '\t' || (c == '\n' && keep_line_ends);
    const bool control = (u < 0x20 && !layout) || u == 0x7f || (u >= 0x80 && u <= 0x9f);
    if (!control) {
      out.push_back(c);
      continue;
    }
    out += "\\x";
    // The high half comes first: ESC, 0x1b, gives digits 1 and b and is shown as \x1b.
    out.push_back(kHex[u >> 4]);
    out.push_back(kHex[u & 15]);
  }
  return out;
}

namespace {

bool is_terminal(std::FILE* stream) {
#if defined(_WIN32)
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace

bool stdout_is_terminal() { return is_terminal(stdout); }
bool stderr_is_terminal() { return is_terminal(stderr); }

void print_error_line(std::string_view line) {
  std::string out = stderr_is_terminal() ? escape_controls(line, false) : std::string(line);
  // Added after the escaping, which would otherwise turn this line end into \x0a.
  out += '\n';
  std::cerr.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void print_outcome(std::string_view lead, const common::Outcome& outcome) {
  std::string line(lead);
  line += ": ";
  if (!outcome.file.empty()) line += outcome.file + ": ";
#ifdef _WIN32
  line += outcome.sentence;  // the console shows the code page's bytes
#else
  line += common::latin1_to_utf8(outcome.sentence);
#endif
  print_error_line(line);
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

namespace {

// Passes what is written on to standard output with the escapes of print_text.
class EscapingBuffer : public std::streambuf {
 protected:
  // The buffer sets up no put area, so single characters arrive here and take the same way as
  // blocks. An eof argument writes nothing and counts as success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::string shown = escape_controls(std::string_view(s, static_cast<std::size_t>(n)), true);
    std::cout.write(shown.data(), static_cast<std::streamsize>(shown.size()));
    // The caller counts its own characters, so the answer is n and not the longer escaped length.
    return std::cout ? n : 0;
  }
  int sync() override { return std::cout.flush() ? 0 : -1; }
};

}  // namespace

TextOut::TextOut() {
  if (stdout_is_terminal()) {
    escaper_ = std::make_unique<EscapingBuffer>();
    stream_ = std::make_unique<std::ostream>(escaper_.get());
  } else {
    // Shares the buffer of std::cout, so bytes pass unchanged while format flags set on stream()
    // leave std::cout alone.
    stream_ = std::make_unique<std::ostream>(std::cout.rdbuf());
  }
}

// Destroying an ostream does not flush it, so this pushes out the last rows.
TextOut::~TextOut() { stream_->flush(); }

void print_text(std::string_view text) {
  if (stdout_is_terminal()) {
    const std::string shown = escape_controls(text, true);
    std::cout.write(shown.data(), static_cast<std::streamsize>(shown.size()));
  } else {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
}

}  // namespace pravex::cli
