#pragma once
// The suite's 8-bit texts and UTF-16, one code page both ways: ISO 8859-1 on POSIX
// systems, the system's ANSI code page on Windows, where the suite's files were written in
// it.  A text going back to the suite that holds a character the code page has no byte for
// is refused, never stored with "?" or a look-alike in its place.
//
//   const std::u16string shown = code_page_to_utf16(record_name);
//   const CodePageBytes stored = utf16_to_code_page(typed);
//   if (!stored) say(stored.refused + " cannot be stored: the files hold only " + code_page_characters());

#include <string>
#include <string_view>

namespace pravex::common {

std::u16string code_page_to_utf16(std::string_view bytes);

struct CodePageBytes {
  std::string bytes;       // the whole text, only when nothing was refused
  std::u16string refused;  // the first character the code page cannot hold (two units for a surrogate pair)
  explicit operator bool() const { return refused.empty(); }
};
CodePageBytes utf16_to_code_page(std::u16string_view text);

// What the code page holds, for messages: "ISO 8859-1 characters", or "the characters of
// code page 1252".
std::string code_page_characters();

}  // namespace pravex::common
