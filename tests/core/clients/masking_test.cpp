/*
 * Checks the text a client list shows: masked names, birthdays without the year, and the columns
 * and order of list lines. The mode is passed in directly, so no environment is needed.
 */
#include "clients/masking.hpp"

#include <gtest/gtest.h>

#include "clients/list_lines.hpp"

namespace pravex::clients {
namespace {

// The first letter decides, and its case matters: "All" keeps the name, "all" masks every word
// like any unknown mode. An empty mode keeps the name as well.
TEST(Masking, ModesByFirstCharacter) {
  const std::string name = "Ann  Lee Smith";  // two blanks after Ann
  const std::string guid = "28S5CW4SPH6WX0938MKQKAWDVU";
  struct Case {
    const char* mode;
    const char* expected;
  };
  const Case cases[] = {
      {"All", "Ann  Lee Smith"},  {"A", "Ann  Lee Smith"},    {"", "Ann  Lee Smith"},
      {"First", "Ann L** S****"}, {"GUID", guid.c_str()},     {"None", "A** L** S****"},
      {"all", "A** L** S****"},   {"first", "A** L** S****"}, {"g", "A** L** S****"},
  };
  for (const auto& c : cases) EXPECT_EQ(HIPAAstring(name, guid, c.mode), c.expected) << c.mode;
}

// Masking turns each run of blanks into one, also at the ends, and a word of one letter has
// nothing to hide.
TEST(Masking, OddNames) {
  EXPECT_EQ(HIPAAstring("", "g", "X"), "");
  EXPECT_EQ(HIPAAstring("Bo", "g", "X"), "B*");
  EXPECT_EQ(HIPAAstring("  Ann", "g", "X"), " A**");
  EXPECT_EQ(HIPAAstring("Ann   ", "g", "F"), "Ann ");
  EXPECT_EQ(HIPAAstring("J", "g", "N"), "J");
}

TEST(Birthday, Cases) {
  struct Case {
    const char* date;
    const char* expected;
  };
  // Month 0 gives "Unk"; a month outside 0 to 12, or a part that is not a number, gives nothing.
  // The year is not looked at and may be absent.
  const Case cases[] = {
      {"3/7/1990", "Mar 7"},    {"0/5/2000", "Unk 5"}, {"13/1/2000", ""}, {"1990", ""},      {"", ""},
      {" 12 / 05 /x", "Dec 5"}, {"3/x/1990", ""},      {"a/7/1990", ""},  {"-1/7/1990", ""}, {"3/7", "Mar 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(birthday(c.date), c.expected) << c.date;
}

TEST(ListLines, Shapes) {
  EXPECT_EQ(detail::makecname("demo1", "Pat"), "demo1" + std::string(27, ' ') + " Pat");
  const std::string long_code(40, 'c');
  EXPECT_EQ(detail::makecname(long_code, "Pat"), long_code + " Pat");
  // The protocol column is five wide: the code is cut to three letters and filled with blanks.
  EXPECT_EQ(detail::makecline("SMR", "x"), "SMR  x");
  EXPECT_EQ(detail::makecline("AT", "x"), "AT   x");
  EXPECT_EQ(detail::makecline("EXPERT", "x"), "EXP  x");
}

TEST(ListLines, IgsortIsCaseBlindAndStable) {
  EXPECT_EQ(detail::igsort("abc", "ABD"), -1);
  EXPECT_EQ(detail::igsort("ABC", "abc"), 0);
  EXPECT_EQ(detail::igsort("b", "A"), 1);
  EXPECT_EQ(detail::igsort("ab", "abc"), -1);
  // The three spellings of alpha compare as equal, so they must keep this order.
  std::vector<std::string> v = {"beta", "Alpha", "ALPHA", "alpha", "_x"};
  detail::igsort_stable(v);
  // "_" lies between the upper and the lower letters: folding to lower case puts it first.
  EXPECT_EQ(v, (std::vector<std::string>{"_x", "Alpha", "ALPHA", "alpha", "beta"}));
}

}  // namespace
}  // namespace pravex::clients
