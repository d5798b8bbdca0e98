#pragma once
// Small text helpers over 8-bit text (the suite's files are single-byte text).

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::common {

inline char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string lower_ascii(std::string_view text);
std::string upper_ascii(std::string_view text);
bool equal_nocase(std::string_view a, std::string_view b);
bool less_nocase(std::string_view a, std::string_view b);

// Blanks, tabs, CR, LF, FF and VT, as C's isspace in the "C" locale.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
std::string_view trim(std::string_view text);
std::string_view trim_left(std::string_view text);
std::string_view trim_right(std::string_view text);

// The shortest decimal that reads back as `value` ("50", "0.1", "100000", "1e-07"): numbers a
// user typed appear in messages as they were typed (plain digits from 1e-6 to 1e15).
std::string shortest_decimal(double value);

// Splits at every occurrence of `separator` (empty pieces kept).
std::vector<std::string_view> split(std::string_view text, char separator);

// Calls `fn(line)` for every line of the text, without its line end.  LF, CR LF and a CR
// alone all end a line, as the suite's files come from editors that write any of them.  A
// last line without an end is a line too; a text that ends with its line end has no empty
// line after.  This is the one line splitter of every reader of the suite's text files.
template <typename Fn>
void for_each_line(std::string_view text, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      fn(text.substr(pos));
      break;
    }
    fn(text.substr(pos, end - pos));
    pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

// Each byte read as ISO 8859-1 and written as UTF-8 (JSON output, Qt edge).
std::string latin1_to_utf8(std::string_view bytes);
// UTF-8 back to ISO 8859-1; code points above 255 become '?'.
std::string utf8_to_latin1(std::string_view text);
// The same without loss: nothing when the text is not valid UTF-8 or holds a character
// above U+00FF (for fields stored in single-byte files, where '?' would corrupt them).
std::optional<std::string> utf8_to_latin1_exact(std::string_view utf8);

// printf-style formatting into a string (C's rounding rules, "C" locale for numbers).
std::string format_c(const char* format, ...)
#if defined(__MINGW32__)
    // mingw's C99 printf (__USE_MINGW_ANSI_STDIO, set by the toolchain file), not msvcrt's.
    __attribute__((format(gnu_printf, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Lines joined with CR LF after every line (text files the suite writes).
std::string with_crlf(std::string_view lf_text);

}  // namespace pravex::common
