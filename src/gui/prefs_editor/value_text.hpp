#pragma once
// The whole and real numbers typed into the editor's counters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pravex::gui {

// Optional blanks and sign, decimal digits, optional blanks; nothing beyond 64 bits.
std::optional<std::int64_t> parse_whole(std::string_view text);
// A finite decimal number in C notation, optional blanks around it.
std::optional<double> parse_real(std::string_view text);

}  // namespace pravex::gui
