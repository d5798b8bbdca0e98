#pragma once
// Bounded little-endian reads from a byte range: every read states its offset and
// yields nothing when the value would run past the end.
//
//   if (const std::optional<std::uint32_t> next = read_u32(file, at + 10)) ...   // nothing past the end
//   std::string out;
//   put_u16(out, 110);                                                   // writers and fixtures

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pravex::common {

using ByteView = std::span<const std::byte>;

inline bool fits(ByteView bytes, std::size_t offset, std::size_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

namespace detail {
template <typename T>
std::optional<T> load_le(ByteView bytes, std::size_t offset) {
  if (!fits(bytes, offset, sizeof(T))) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    auto* p = reinterpret_cast<unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(p[i], p[sizeof(T) - 1 - i]);
  }
  return value;
}
}  // namespace detail

inline std::optional<std::uint8_t> read_u8(ByteView b, std::size_t off) {
  return detail::load_le<std::uint8_t>(b, off);
}
inline std::optional<std::uint16_t> read_u16(ByteView b, std::size_t off) {
  return detail::load_le<std::uint16_t>(b, off);
}
inline std::optional<std::int16_t> read_i16(ByteView b, std::size_t off) {
  return detail::load_le<std::int16_t>(b, off);
}
inline std::optional<std::uint32_t> read_u32(ByteView b, std::size_t off) {
  return detail::load_le<std::uint32_t>(b, off);
}
inline std::optional<std::int32_t> read_i32(ByteView b, std::size_t off) {
  return detail::load_le<std::int32_t>(b, off);
}
inline std::optional<double> read_f64(ByteView b, std::size_t off) { return detail::load_le<double>(b, off); }

// Unchecked forms for loops whose bounds were checked once up front.
inline std::uint16_t load_u16(const std::byte* p) { return *detail::load_le<std::uint16_t>({p, 2}, 0); }
inline std::uint32_t load_u32(const std::byte* p) { return *detail::load_le<std::uint32_t>({p, 4}, 0); }

// The bytes [offset, offset+size) as text, or nothing when they are not all there.
inline std::optional<std::string_view> read_chars(ByteView b, std::size_t offset, std::size_t size) {
  if (!fits(b, offset, size)) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(b.data() + offset), size);
}

inline ByteView as_bytes(std::string_view text) { return std::as_bytes(std::span(text.data(), text.size())); }
inline std::string_view as_chars(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Appends little-endian values to a byte string (writers and fixtures).
inline void put_u8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
inline void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put_f64(std::string& out, double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}
// Overwrites in place; the range must already exist.
inline void poke_u32(std::string& out, std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[offset + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace pravex::common
