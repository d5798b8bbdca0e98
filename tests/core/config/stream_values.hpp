#pragma once
// Short forms of the object-stream values the configuration tests build their fixtures from.

#include <cstdint>
#include <string_view>

#include "config/object_stream.hpp"

namespace pravex::config::test_values {

inline StreamValue B(std::string_view s) { return bytes_value(s); }
inline StreamValue T(std::string_view s) { return text_value(s); }
inline StreamValue I(std::int64_t i) { return StreamValue(i); }

}  // namespace pravex::config::test_values
