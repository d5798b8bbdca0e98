/*
 * Checks the decoding of one escape from the text after its backslash: characters used and text
 * put out, or no count when it is incomplete.
 */
#include "config/escapes.hpp"

#include <gtest/gtest.h>

namespace pravex::config::detail {
namespace {

TEST(DecodeEscape, DecodesEachFormAndCountsWhatItUsed) {
  struct Case {
    std::string_view after_backslash;
    std::optional<std::size_t> used;
    std::string out;
  };
  // At most three octal digits are taken: 1019 gives octal 101 = 65, A, and leaves the 9; 08 stops
  // before the 8.
  const Case cases[] = {
      {"n", 1, "\n"},
      {"\\", 1, "\\"},
      {"'", 1, "'"},
      {"\"", 1, "\""},
      {"t rest", 1, "\t"},
      {"x41z", 3, "A"},
      {"xfF", 3, "\xff"},
      {"101", 3, "A"},
      {"1019", 3, "A"},
      {"7", 1, "\x07"},
      {"08", 1, std::string(1, '\0')},
      {"q", 1, "\\q"},
      {"x4", std::nullopt, ""},
      {"xg1", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(decode_escape(c.after_backslash, out), c.used) << c.after_backslash;
    if (c.used) {
      EXPECT_EQ(out, c.out) << c.after_backslash;
    }
  }
}

}  // namespace
}  // namespace pravex::config::detail
