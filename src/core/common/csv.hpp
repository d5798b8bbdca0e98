#pragma once
// Comma-separated values as RFC 4180 writes them: fields joined by commas, lines ended
// with CR LF, a field quoted (its quotes doubled) only when a comma, quote or line end in
// it needs that.  Every CSV the tools write goes through these, so they all read alike.
//
//   std::string out;
//   append_csv_field(out, "Key");      // Key
//   out += ',';
//   append_csv_field(out, "a, \"b\"");  // "a, ""b"""
//   out += kCsvLineEnd;

#include <string>
#include <string_view>

namespace pravex::common {

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Appends one field (UTF-8 text), quoted when it has to be.
void append_csv_field(std::string& out, std::string_view text);

}  // namespace pravex::common
