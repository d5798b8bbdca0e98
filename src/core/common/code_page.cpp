#include "common/code_page.hpp"

#include "common/platform.hpp"

namespace pravex::common {

namespace {

// The code pages' encoders put a default byte or a look-alike ("L" for "Ł") in the place
// of what they cannot hold and say nothing, so a text counts as held only when it comes
// back unchanged.
bool round_trips(std::u16string_view text) {
  const std::string bytes = platform::encode_code_page(text);
  return platform::decode_code_page(bytes) == text;
}

std::size_t character_length(std::u16string_view text, std::size_t at) {
  const auto is_high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto is_low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  return is_high(text[at]) && at + 1 < text.size() && is_low(text[at + 1]) ? 2 : 1;
}

}  // namespace

std::u16string code_page_to_utf16(std::string_view bytes) { return platform::decode_code_page(bytes); }

CodePageBytes utf16_to_code_page(std::u16string_view text) {
  CodePageBytes out;
  std::string bytes = platform::encode_code_page(text);
  if (platform::decode_code_page(bytes) == text) {
    out.bytes = std::move(bytes);
    return out;
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(text, i);
    const std::u16string_view character = text.substr(i, length);
    if (!round_trips(character)) {
      out.refused = std::u16string(character);
      return out;
    }
    i += length;
  }
  // Each character alone comes back but the whole does not (a code page with shift states).
  out.refused = std::u16string(text);
  return out;
}

std::string code_page_characters() { return platform::code_page_characters(); }

}  // namespace pravex::common
