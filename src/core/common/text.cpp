/*
 * Small text helpers: ASCII case folding, trimming, splitting, conversion between ISO 8859-1 and
 * UTF-8, and number and line-end formatting. The functions keep no state between calls and need no
 * order. The case-blind comparisons fold byte by byte through the single-character lower_ascii, so
 * they build no folded copies. Trimming and splitting return views into the caller's text, which
 * must outlive them; the other text results are new strings.
 */
#include "common/text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pravex::common {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = lower_ascii(c);
  return out;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = upper_ascii(c);
  return out;
}

bool equal_nocase(std::string_view a, std::string_view b) {
  // The size test must come first: this form of std::equal reads as many bytes of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

bool less_nocase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    return static_cast<unsigned char>(lower_ascii(x)) < static_cast<unsigned char>(lower_ascii(y));
  });
}

std::string_view trim_left(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trim_right(std::string_view text) {
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) { return trim_right(trim_left(text)); }

// Gives one piece more than there are separators, empty ones included: "a,,b" gives "a", "", "b",
// and empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // The top two bits go into the lead byte, the low six into the second: 0xE9 becomes C3 A9.
      out.push_back(static_cast<char>(0xc0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

std::string utf8_to_latin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    // The lead byte alone sets how far to step, so a three-byte character such as E2 82 AC becomes
    // a single '?'; a stray continuation byte counts as one.
    std::size_t len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    unsigned code = 0;
    if (len == 2 && i + 1 < text.size())
      code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
    else
      code = 0x100;
    out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
    // A sequence cut off by the end of the text steps only to the end.
    i += std::min(len, text.size() - i);
  }
  return out;
}

// Unlike utf8_to_latin1, gives nothing at the first sequence it cannot convert, instead of putting
// '?'.
std::optional<std::string> utf8_to_latin1_exact(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    // Only two-byte sequences C2 80 .. C3 BF encode U+0080..U+00FF.
    if ((b != 0xC2 && b != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    out.push_back(static_cast<char>(((b & 0x03) << 6) | (next & 0x3F)));
    ++i;
  }
  return out;
}

std::string format_c(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args; a second pass needs its own copy.
  va_copy(copy, args);
  char small[256];
  int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (needed < 0) {
    va_end(copy);
    return out;
  }
  if (static_cast<std::size_t>(needed) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(needed));
  } else {
    // One byte extra for the terminating NUL, cut off again after the write.
    out.resize(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, copy);
    out.resize(static_cast<std::size_t>(needed));
  }
  va_end(copy);
  return out;
}

std::string with_crlf(std::string_view lf_text) {
  std::string out;
  out.reserve(lf_text.size() + lf_text.size() / 16);
  for (std::size_t i = 0; i < lf_text.size(); ++i) {
    // A line end that already has its '\r' stays as it is, so converting twice changes nothing
    // more.
    if (lf_text[i] == '\n' && (i == 0 || lf_text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(lf_text[i]);
  }
  return out;
}

std::string shortest_decimal(double value) {
  char buffer[64];
  // Plain digits for the sizes people type (100000, 0.001); exponents only beyond them.
  const double size = value < 0 ? -value : value;
  // NaN fails both tests and takes the general form, as infinities do.
  const bool plain = size == 0 || (size >= 1e-6 && size < 1e15);
  const auto done = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                          : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, done.ptr);
}

}  // namespace pravex::common
