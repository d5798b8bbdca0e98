#pragma once
// Client GUIDs and their compressed 26-symbol form.  The compressed form is a plain
// re-encoding of the 128 bits in a 32-symbol alphabet: no key, no check value, and it
// converts back to the very same GUID.
//
//   const std::optional<CompressedGuid> xguid = xconvert(getGUID());   // what "client.xguid" holds
//   convertx("28S5CW4SPH6WX0938MKQKAWDVU") == "{12345678-9ABC-4DEF-8123-456789ABCDEF}";

#include <optional>
#include <string>
#include <string_view>

namespace pravex::clients {

// 0-9 then A-X without I and O; a symbol's value is its position.  The first 16
// symbols are the hexadecimal digits, so a hex digit keeps its value.
inline constexpr std::string_view conversion = "0123456789ABCDEFGHJKLMNPQRSTUVWX";

// 26 symbols of `conversion`.
using CompressedGuid = std::string;

// A fresh GUID as "{8-4-4-4-12}" with upper-case digits.
std::string getGUID();

// The compressed form of a GUID text.  Case, braces, hyphens and other non-hex
// characters are ignored.  No value unless the text holds exactly 32 hex digits
// (22 or fewer has no value by definition; other counts are not GUIDs and are refused
// rather than encoded into something that does not convert back).
std::optional<CompressedGuid> xconvert(std::string_view guid_text);

// The braced upper-case GUID text of a compressed form.  Lower-case symbols are
// accepted; anything but 26 symbols of the alphabet gives no value.  The last symbol
// must carry zero filler bits, otherwise the text is not a compressed GUID.
std::optional<std::string> convertx(std::string_view compressed);

}  // namespace pravex::clients
