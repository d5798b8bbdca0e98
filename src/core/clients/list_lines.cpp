/*
 * Builds the fixed-column text of client list lines and orders texts without regard to ASCII case.
 */
#include "clients/list_lines.hpp"

#include <algorithm>

#include "common/text.hpp"

namespace pravex::clients::detail {

std::string makecname(std::string_view code, std::string_view display_name) {
  std::string line(code);
  // The size test also keeps the unsigned subtraction from wrapping for codes longer than 32
  // bytes.
  if (line.size() < 32) line.append(32 - line.size(), ' ');
  line += ' ';
  line += display_name;
  return line;
}

std::string makecline(std::string_view protocol_class, std::string_view line) {
  std::string out(protocol_class.substr(0, 3));
  // At most three characters were taken, so the padding is two to five blanks: "SMR" gets two.
  out.append(5 - out.size(), ' ');
  out += line;
  return out;
}

int igsort(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Comparing as unsigned char puts bytes above 127 after ASCII whether or not plain char is
    // signed.
    const auto x = static_cast<unsigned char>(common::lower_ascii(a[i]));
    const auto y = static_cast<unsigned char>(common::lower_ascii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the start of the other, the shorter sorts first: "ann" before "Anna".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void igsort_stable(std::vector<std::string>& texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& a, const std::string& b) { return igsort(a, b) < 0; });
}

}  // namespace pravex::clients::detail
