// The literal-form reader (font values, value files) on untrusted text.  The first byte
// chooses the shape: the bytes as the text, or patches spliced into a valid literal.  A
// text that reads must have a literal form that reads back to the same literal form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/literal.hpp"

namespace {

using namespace pravex::config;

const std::string kBase = "{'font': ('Arial', 10, 'bold'), 2: [1.5, -3, None, True, \"it's\"], (1,): '\\x41\\n'}";

void exercise(std::string_view text) {
  auto v = read_literal(text);
  if (!v) return;
  const std::string once = literal_form(*v);
  auto again = read_literal(once);
  if (!again || literal_form(*again) != once) __builtin_trap();
  (void)text_form(*v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    std::string text = kBase;
    for (std::size_t i = 0; i + 2 <= rest.size(); i += 2)
      text[static_cast<unsigned char>(rest[i]) * text.size() / 256] = rest[i + 1];
    exercise(text);
  } else {
    exercise(rest);
  }
  return 0;
}
