#pragma once
// Backslash escapes of quoted byte-string literals, as both the object-stream STRING
// argument and the literal form write them.
//
//   if (text[i] == '\\') {
//     const auto used = detail::decode_escape(text.substr(i + 1), out);   // "x41..." appends 'A', uses 3
//     if (!used) return fail("bad \\x escape");
//     i += 1 + *used;
//   }

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pravex::config::detail {

// `text` starts just after a backslash.  Appends the escaped byte to `out` (or the
// backslash and the character, for a character that is no escape) and returns how many
// characters of `text` the escape used; nothing when `text` is empty or a \x lacks its
// two hex digits.
std::optional<std::size_t> decode_escape(std::string_view text, std::string& out);

}  // namespace pravex::config::detail
