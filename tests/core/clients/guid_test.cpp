/*
 * Checks the short form of a GUID. xconvert packs 32 hex digits into 26 symbols of the conversion
 * alphabet, convertx unpacks them into braced upper-case text, and getGUID makes new GUIDs. Either
 * conversion returns an empty optional for input it cannot take, so that accepted text survives
 * the round trip.
 */
#include "clients/guid.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

namespace pravex::clients {
namespace {

TEST(Guid, AlphabetIsHexThenLettersWithoutIO) {
  ASSERT_EQ(conversion.size(), 32u);
  EXPECT_EQ(conversion.substr(0, 16), "0123456789ABCDEF");
  EXPECT_EQ(conversion.find('I'), std::string_view::npos);
  EXPECT_EQ(conversion.find('O'), std::string_view::npos);
}

// Bits are taken five at a time from the front: 12345 in hex starts 00010 01000 11010 00101, which
// is 2, 8, 26 and 5, or "28S5".
TEST(Guid, WorkedExample) {
  EXPECT_EQ(xconvert("{12345678-9ABC-4DEF-8123-456789ABCDEF}"), "28S5CW4SPH6WX0938MKQKAWDVU");
  EXPECT_EQ(convertx("28S5CW4SPH6WX0938MKQKAWDVU"), "{12345678-9ABC-4DEF-8123-456789ABCDEF}");
}

// Braces, hyphens and letter case do not matter, but there must be exactly 32 hex digits.
TEST(Guid, CompressionCases) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"{00000000-0000-0000-0000-000000000000}", std::string(26, '0')},
      {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", std::string(25, 'X') + "U"},
      {"{12345678-9abc-4def-8123-456789abcdef}", "28S5CW4SPH6WX0938MKQKAWDVU"},
      {"123456789abc4def8123456789abcdef", "28S5CW4SPH6WX0938MKQKAWDVU"},
      {"", std::nullopt},
      {"{12345678-9ABC-4DEF-8123-456789}", std::nullopt},         // 26 digits: not a GUID
      {"{12345678-9ABC-4DEF-8123-456}", std::nullopt},            // 23 digits
      {"1234567890123456789012", std::nullopt},                   // 22 digits
      {"{12345678-9ABC-4DEF-8123-456789ABCDEF0}", std::nullopt},  // 33 digits
  };
  for (const auto& c : cases) EXPECT_EQ(xconvert(c.text), c.expected) << c.text;
}

TEST(Guid, ExpandRefusesWhatIsNotACompressedGuid) {
  EXPECT_FALSE(convertx(""));
  EXPECT_FALSE(convertx("28S5CW4SPH6WX0938MKQKAWDV"));    // 25 symbols
  EXPECT_FALSE(convertx("28S5CW4SPH6WX0938MKQKAWDVUU"));  // 27
  EXPECT_FALSE(convertx("28S5CW4SPH6WX0938MKQKAWDIU"));   // I is not a symbol
  EXPECT_FALSE(convertx("28S5CW4SPH6WX0938MKQKAWDVY"));   // Y is not a symbol
  // 26 symbols hold 130 bits for a GUID's 128, so the last two are filler and must be zero.
  EXPECT_FALSE(convertx("28S5CW4SPH6WX0938MKQKAWDV1"));   // filler bits set: would not come back
  EXPECT_EQ(convertx("28s5cw4sph6wx0938mkqkawdvu"), "{12345678-9ABC-4DEF-8123-456789ABCDEF}");
}

TEST(Guid, RoundTripForRandomGuids) {
  // The fixed seed gives the same GUIDs in each run, so a failure can be repeated.
  std::mt19937_64 rng(42);
  const char* hex = "0123456789abcdef";
  std::set<char> last_symbols;
  for (int n = 0; n < 5000; ++n) {
    std::string text = "{";
    for (int i = 0; i < 32; ++i) {
      if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
      text += hex[rng() & 15];
    }
    text += '}';
    const auto compressed = xconvert(text);
    ASSERT_TRUE(compressed) << text;
    ASSERT_EQ(compressed->size(), 26u);
    last_symbols.insert(compressed->back());
    std::string upper = text;
    // The input is in lower case, but convertx writes capitals, so the expected text is raised
    // first.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(convertx(*compressed), upper);
  }
  // The last symbol carries three GUID bits above two zero bits, so its value is a multiple of 4:
  // 0, 4, 8, 12 and on to 28, which is U.
  EXPECT_EQ(last_symbols, (std::set<char>{'0', '4', '8', 'C', 'G', 'L', 'Q', 'U'}));
}

TEST(Guid, NewGuidsAreBracedUpperCaseAndDistinct) {
  const std::regex shape("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const auto g = getGUID();
    ASSERT_TRUE(std::regex_match(g, shape)) << g;
    EXPECT_EQ(convertx(*xconvert(g)), g);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace pravex::clients
