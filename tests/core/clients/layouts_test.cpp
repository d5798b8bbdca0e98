/*
 * Checks how the layouts section of a sequence database becomes ordered layout tables, and how
 * codes and titles are read back. LayoutsFromDatabase picks out the section, and MakeLayoutLists
 * sorts it into two parallel lists in which the same position means the same layout.
 */
#include <gtest/gtest.h>

#include "clients/protocols.hpp"

namespace pravex::clients {
namespace {

// Keeps the entries in the order given, which the section test relies on when it expects "8" ahead
// of "5".
config::ConfigDict dict(std::initializer_list<std::pair<std::string, std::string>> entries) {
  config::ConfigDict d;
  for (const auto& [k, v] : entries) d.set(k, v);
  return d;
}

TEST(MakeLayoutLists, OrdersByLeadingNumberWithFavouritesFirst) {
  struct Case {
    std::vector<std::string> codes;
    std::vector<std::string> expected;
  };
  // The favourites 5 and 6i go before the sorting by number: 6i precedes 5r in the second case. A
  // code without a leading number, such as x, goes last.
  const Case cases[] = {
      {{"14", "5", "8", "6r"}, {"5", "6r", "8", "14"}},
      {{"10c", "6i", "5r"}, {"6i", "5r", "10c"}},
      // Equal leading numbers keep the section's order.
      {{"14b", "14", "14ab", "x", "14m", "6r", "5", "6i"}, {"5", "6i", "6r", "14b", "14", "14ab", "14m", "x"}},
  };
  for (const auto& c : cases) {
    config::ConfigDict layouts;
    for (const auto& code : c.codes) layouts.set(code, "T" + code);
    LayoutLists lists;
    MakeLayoutLists(lists, layouts);
    EXPECT_EQ(GetLayoutCodes(lists), c.expected);
    ASSERT_EQ(lists.stagefile_list.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(lists.stagefile_list[i], "stages." + c.expected[i]);
      EXPECT_EQ(lists.layout_list[i], c.expected[i] + " T" + c.expected[i]);
    }
  }
}

TEST(MakeLayoutLists, EmptyKeepsTablesAndTitlesAreFirstWords) {
  LayoutLists lists;
  // An empty section does not clear the tables; the earlier layouts stay in use.
  MakeLayoutLists(lists, {});
  EXPECT_EQ(lists.layout_list, LayoutLists().layout_list);

  MakeLayoutLists(lists, dict({{"5", "Five trace"}, {"8", ""}}));
  EXPECT_EQ(lists.layout_list, (std::vector<std::string>{"5 Five trace", "8 "}));
  EXPECT_EQ(GetLayoutTitle(lists, "5"), "Five");
  EXPECT_EQ(GetLayoutTitle(lists, "8"), "");
  // The call above replaced the tables, so 6i is now unknown and gets the placeholder title.
  EXPECT_EQ(GetLayoutTitle(lists, "6i"), "5???");

  lists = DefaultLayoutLists();
  EXPECT_EQ(lists.layout_list.size(), 18u);
}

TEST(MakeLayoutLists, SectionOfSequenceDatabase) {
  // Only names of the form layouts.code count: a deeper name is dropped, and so is layoutsx, which
  // merely begins alike.
  const auto db = dict({{"__filename", "seqdb.dat"},
                        {"layouts.8", "8-trace"},
                        {"other.5", "no"},
                        {"layouts.5", "5-trace"},
                        {"layouts.x.y", "deeper group"},
                        {"layoutsx.6", "no"}});
  const auto layouts = LayoutsFromDatabase(db);
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts.begin()->first, "8");
  EXPECT_EQ(layouts.value_or("5", ""), "5-trace");
}

}  // namespace
}  // namespace pravex::clients
