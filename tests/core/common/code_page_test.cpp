// The suite's 8-bit texts and UTF-16 both ways, run natively (ISO 8859-1) and, in the
// cross build, under Wine (the ANSI code page, 1252 unless the system says otherwise).
#include "common/code_page.hpp"

#include <gtest/gtest.h>

#include <optional>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pravex::common {
namespace {

// The byte the suite's files hold for each character, by code page; nothing where it has none.
struct Character {
  std::u16string text;
  std::optional<std::string> latin1;
  std::optional<std::string> cp1252;
};

bool is_code_page(unsigned number) {
#if defined(_WIN32)
  return GetACP() == number;
#else
  return number == 28591;  // ISO 8859-1
#endif
}

std::optional<std::string> expected_bytes(const Character& c) {
  if (is_code_page(28591)) return c.latin1;
  if (is_code_page(1252)) return c.cp1252;
  return std::nullopt;
}

TEST(CodePage, CharactersRoundTripOrAreRefusedWhole) {
  if (!is_code_page(28591) && !is_code_page(1252)) GTEST_SKIP() << "no expectations for this code page";
  const std::vector<Character> cases = {
      {u"A", "A", "A"},
      {u"\u00E9", "\xE9", "\xE9"},                  // é: in both
      {u"\u20AC", std::nullopt, "\x80"},            // €: only in 1252
      {u"\u0141", std::nullopt, std::nullopt},      // Ł: a best-fit "L" would be a silent change
      {u"\u0080", "\x80", std::nullopt},            // a C1 control: only in ISO 8859-1
      {u"\U0001F600", std::nullopt, std::nullopt},  // beyond the BMP: refused as one character
  };
  for (const Character& c : cases) {
    const auto expected = expected_bytes(c);
    const CodePageBytes encoded = utf16_to_code_page(c.text);
    if (expected) {
      ASSERT_TRUE(encoded) << "refused U+" << std::hex << static_cast<unsigned>(c.text[0]);
      EXPECT_EQ(encoded.bytes, *expected);
      EXPECT_EQ(code_page_to_utf16(encoded.bytes), c.text);
    } else {
      EXPECT_FALSE(encoded) << "stored U+" << std::hex << static_cast<unsigned>(c.text[0]);
      EXPECT_EQ(encoded.refused, c.text);
      EXPECT_TRUE(encoded.bytes.empty());
    }
  }
}

TEST(CodePage, TheFirstRefusedCharacterIsNamedAndNothingIsKept) {
  const CodePageBytes encoded = utf16_to_code_page(u"\u0141\u00F3d\u017A\u20AC");  // "Łódź€"
  EXPECT_FALSE(encoded);
  EXPECT_EQ(encoded.refused, u"\u0141");
  EXPECT_TRUE(encoded.bytes.empty());
}

TEST(CodePage, EveryByteReadsBackAsTheSameByte) {
  // A value read from a file and stored again unchanged must keep its bytes, whatever
  // they are (bytes a code page leaves undefined excepted).
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string text = code_page_to_utf16(all);
  const CodePageBytes back = utf16_to_code_page(text);
  ASSERT_TRUE(back) << "refused " << static_cast<unsigned>(back.refused[0]);
  EXPECT_EQ(code_page_to_utf16(back.bytes), text);
  if (is_code_page(28591)) {
    EXPECT_EQ(back.bytes, all);
  }
}

TEST(CodePage, MessagesNameTheCodePage) {
  const std::string what = code_page_characters();
  if (is_code_page(28591)) {
    EXPECT_EQ(what, "ISO 8859-1 characters");
  } else {
    EXPECT_NE(what.find("code page"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace pravex::common
