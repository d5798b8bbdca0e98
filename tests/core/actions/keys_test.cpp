/*
 * Checks how key codes become names and how those names find a purpose text. get_keysym runs over
 * a table of codes, ksymdict is compared with the rows of VIRTUALKEYNAMES, and key_purpose is
 * queried with exact names. The last test joins these: it builds the names get_keysym gives under
 * the prefixes in mods and compares them with the keys of VantorKeyPurpose.
 */
#include "actions/keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actions/decoder.hpp"

namespace pravex::actions {
namespace {

// Unknown codes print in hex with at least two digits, so 7 gives 0x07 and 300 gives 0x12c. Codes
// beyond one byte, up to 0xffffffff, must take this fallback too.
TEST(GetKeysym, NamesKeysByRuleTableAndFallback) {
  const std::pair<std::uint32_t, std::string> cases[] = {
      {48, "0"},
      {57, "9"},
      {65, "A"},
      {90, "Z"},
      {113, "F2"},
      {114, "F3"},
      {125, "F14"},
      {126, "Unknown 0x7e"},
      {127, "F16"},
      {187, "+"},
      {189, "-"},
      {33, "PAGEUP"},
      {34, "PAGEDN"},
      {13, "RETURN"},
      {0, "Unknown 0x00"},
      {7, "Unknown 0x07"},
      {300, "Unknown 0x12c"},
      {97, "NUMPAD1"},
      {226, "OEM_102"},
      {0xffffffff, "Unknown 0xffffffff"},
      {58, "Unknown 0x3a"},
      {91, "LWIN"},
      {145, "SCROLL"},
      {192, "OEM_3"},
      {219, "OEM_4"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(get_keysym(code), name) << code;
}

TEST(Ksymdict, HoldsEveryNameOnceAndNoLettersOrDigits) {
  std::set<std::uint32_t> codes;
  for (const auto& key : VIRTUALKEYNAMES) {
    EXPECT_FALSE(key.name.empty());  // the table is full: no row left default
    EXPECT_TRUE(codes.insert(key.code).second) << key.name;
    EXPECT_EQ(ksymdict[key.code], key.name);
  }
  // A code without a row keeps an empty name. Letters and digits have none either, since
  // get_keysym names them by rule.
  EXPECT_TRUE(ksymdict[126].empty());
  EXPECT_TRUE(ksymdict['A'].empty());
  EXPECT_TRUE(ksymdict['5'].empty());
}

TEST(KeyPurpose, LooksUpExactKeys) {
  EXPECT_EQ(key_purpose("F2"), "Reward style");
  EXPECT_EQ(key_purpose("F3"), "Feedback mode");
  EXPECT_EQ(key_purpose("S-+"), "Increase value on selected by 1/2 step");
  EXPECT_EQ(key_purpose("S--"), "Decrease value on selected by 1/2 step");
  EXPECT_EQ(key_purpose("A-A"), "Change channel A site");
  EXPECT_EQ(key_purpose("LEFT"), "Decrease alue/setting");  // stored as the main application has it
  EXPECT_EQ(key_purpose("A"), "");
  EXPECT_EQ(key_purpose("f2"), "");
  EXPECT_EQ(key_purpose("RETURN"), "");
  EXPECT_EQ(key_purpose(""), "");
  std::set<std::string_view> keys;
  for (const auto& [key, purpose] : VantorKeyPurpose) {
    EXPECT_FALSE(key.empty());
    EXPECT_FALSE(purpose.empty());
    EXPECT_TRUE(keys.insert(key).second) << key;
    EXPECT_EQ(key_purpose(key), purpose) << key;
  }
}

TEST(KeyPurpose, TenRowsCanNeverMatchAKeyOfTheListing) {
  std::set<std::string> produced;
  for (std::uint32_t code = 0; code < 256; ++code)
    for (const auto& prefix : mods) produced.insert(std::string(prefix) + get_keysym(code));
  // Code 187 is named "+", 13 "RETURN" and 33 "PAGEUP", so rows stored under "OEM_PLUS", "ENTER"
  // or "PRIOR" find no key.
  const std::set<std::string> unreachable{"%",     "=",        "S-=",       "ENTER",      "NEXT",
                                          "PRIOR", "OEM_PLUS", "OEM_MINUS", "S-OEM_PLUS", "S-OEM_MINUS"};
  std::set<std::string> never;
  for (const auto& [key, purpose] : VantorKeyPurpose)
    if (!produced.count(std::string(key))) never.insert(std::string(key));
  EXPECT_EQ(never, unreachable);
}

}  // namespace
}  // namespace pravex::actions
