#pragma once
// The editor's side of value texts: the suite's 8-bit bytes to and from Qt text, and the
// whole and real numbers typed into counters.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pravex::gui {

QString from_bytes(std::string_view bytes);  // Latin-1
std::string to_bytes(const QString& text);   // Latin-1 ('?' beyond)

// Optional blanks and sign, decimal digits, optional blanks; nothing beyond 64 bits.
std::optional<std::int64_t> parse_whole(std::string_view text);
// A finite decimal number in C notation, optional blanks around it.
std::optional<double> parse_real(std::string_view text);

}  // namespace pravex::gui
