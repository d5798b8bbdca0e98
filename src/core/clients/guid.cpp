/*
 * Creates GUID texts and converts them to and from the compressed form. Both conversions work on
 * four groups of 40 bits, because 40 bits are exactly 10 hex digits or 8 symbols of 5 bits. The
 * 128 bits of a GUID are filled up with zeros to 160 for this, and the filler is cut off again at
 * the end.
 */
#include "clients/guid.hpp"

#include <array>
#include <cstdint>

#include "common/text.hpp"

#if defined(_WIN32)
#include <objbase.h>
#else
#include <uuid/uuid.h>
#endif

namespace pravex::clients {

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

int symbol_value(char c) {
  const auto at = conversion.find(common::upper_ascii(c));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string getGUID() {
  std::array<unsigned char, 16> raw{};
#if defined(_WIN32)
  GUID g{};
  // A failure gives an empty text, for which xconvert returns no value.
  if (CoCreateGuid(&g) != S_OK) return {};
  // The text form writes the first three fields as numbers, the rest byte by byte.
  raw = {static_cast<unsigned char>(g.Data1 >> 24),
         static_cast<unsigned char>(g.Data1 >> 16),
         static_cast<unsigned char>(g.Data1 >> 8),
         static_cast<unsigned char>(g.Data1),
         static_cast<unsigned char>(g.Data2 >> 8),
         static_cast<unsigned char>(g.Data2),
         static_cast<unsigned char>(g.Data3 >> 8),
         static_cast<unsigned char>(g.Data3),
         g.Data4[0],
         g.Data4[1],
         g.Data4[2],
         g.Data4[3],
         g.Data4[4],
         g.Data4[5],
         g.Data4[6],
         g.Data4[7]};
#else
  uuid_t id;
  uuid_generate(id);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = id[i];
#endif
  std::string text = "{";
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping, at two digits a byte.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[raw[i] >> 4];
    text += kHex[raw[i] & 0x0F];
  }
  text += '}';
  return text;
}

std::optional<CompressedGuid> xconvert(std::string_view guid_text) {
  std::string digits;
  digits.reserve(40);
  for (char c : guid_text) {
    const char u = common::upper_ascii(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')) digits += u;
  }
  if (digits.size() != 32) return std::nullopt;
  // 32 digits and 8 zeros make the four full groups.
  digits.append(8, '0');
  std::string symbols;
  symbols.reserve(32);
  for (std::size_t group = 0; group < 4; ++group) {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < 10; ++k) v = (v << 4) | static_cast<std::uint64_t>(kHex.find(digits[group * 10 + k]));
    // Takes 5 bits at a time from the top: the digits 123456789A become 2, 8, 26, 5, 12, 30, 4,
    // 26, written "28S5CW4S".
    for (int i = 0; i < 8; ++i) symbols += conversion[(v >> (35 - 5 * i)) & 31];
  }
  // 26 symbols carry 130 bits, the GUID and two zero bits; the six dropped symbols are pure
  // filler.
  symbols.resize(26);
  return symbols;
}

std::optional<std::string> convertx(std::string_view compressed) {
  if (compressed.size() != 26) return std::nullopt;
  std::string symbols(compressed);
  // Puts back the six zero symbols that xconvert dropped, to fill the fourth group.
  symbols.append(6, '0');
  std::string digits;
  digits.reserve(40);
  for (std::size_t group = 0; group < 4; ++group) {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      const int value = symbol_value(symbols[group * 8 + k]);
      if (value < 0) return std::nullopt;
      v = v * 32 + static_cast<std::uint64_t>(value);
    }
    // Yields 10 digits a group, highest first; of the 40 in all, only the first 32 enter the
    // result.
    for (int shift = 36; shift >= 0; shift -= 4) digits += kHex[(v >> shift) & 0x0F];
  }
  // The 26th symbol ends in two filler bits; set ones there would be lost on the way
  // back, so such a text is no compressed GUID.
  if ((symbol_value(compressed[25]) & 3) != 0) return std::nullopt;
  return "{" + digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
         digits.substr(16, 4) + "-" + digits.substr(20, 12) + "}";
}

}  // namespace pravex::clients
