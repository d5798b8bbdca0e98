/*
 * Checks the lookups between protocol codes and names, the built-in layout tables, and the choice
 * of a layout from the stage files a protocol has. Lookups of unknown protocols give an empty
 * result, while layout lookups fall back to a default.
 */
#include "clients/protocols.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace pravex::clients {
namespace {

// Both lookups need the exact spelling and work in one direction only: a name is no code and a
// code is no name. _ALL_ gives the joined list either way.
TEST(Protocols, NamesAndCodes) {
  EXPECT_EQ(ProtocolName("AT"), "Alpha-Theta");
  EXPECT_EQ(ProtocolName("SMR"), "BetaSMR");
  EXPECT_EQ(ProtocolName("_ALL_"), "BetaSMR,Alpha-Theta,Experimental");
  EXPECT_FALSE(ProtocolName("at"));
  EXPECT_FALSE(ProtocolName("Alpha-Theta"));
  EXPECT_EQ(ProtocolCode("Alpha-Theta"), "AT");
  EXPECT_EQ(ProtocolCode("_ALL_"), "SMR,AT,EXP");
  EXPECT_FALSE(ProtocolCode("AT"));
  const auto offers = ProtocolOffers();
  ASSERT_EQ(offers.size(), 3u);
  EXPECT_EQ(offers[2].code, "EXP");
  EXPECT_EQ(offers[2].name, "Experimental");
}

TEST(Layouts, DefaultTables) {
  const LayoutLists lists;
  ASSERT_EQ(lists.layout_list.size(), 18u);
  ASSERT_EQ(lists.stagefile_list.size(), 18u);
  EXPECT_EQ(lists.layout_list[1], "6i 6-trace,inhibit");
  EXPECT_EQ(lists.stagefile_list[1], "stages.6i");
  EXPECT_EQ(lists.layout_list[17], "10r 10-trace,ratios");
  EXPECT_EQ(GetLayoutTitle(lists, "14ab"), "2-chan,screen");
  EXPECT_EQ(GetLayoutTitle(lists, "99"), "5???");
}

// Negative positions count from the end: with 18 layouts, -1 is the last and -18 the first.
// Anything outside -18 to 17 gives the first layout.
TEST(Layouts, CodeByPosition) {
  const LayoutLists lists;
  EXPECT_EQ(GetLayoutCode(lists, 0), "5");
  EXPECT_EQ(GetLayoutCode(lists, 3), "8");
  EXPECT_EQ(GetLayoutCode(lists, -1), "10r");
  EXPECT_EQ(GetLayoutCode(lists, -18), "5");
  EXPECT_EQ(GetLayoutCode(lists, 18), "5");
  EXPECT_EQ(GetLayoutCode(lists, -19), "5");
  const auto all = GetLayoutCodes(lists);
  ASSERT_EQ(all.size(), 18u);
  EXPECT_EQ(all[5], "14m");
}

TEST(Layouts, ChoicesFollowExistingStageFiles) {
  test::TempDir dir;
  const LayoutLists lists;
  // No stage files at all: nothing to ask, the first layout.
  auto none = LayoutChoices(lists, "SMR", dir.path());
  EXPECT_TRUE(none.offers.empty());
  EXPECT_EQ(none.fallback, "5");

  test::write_bytes(dir / "Preferences/SMR/stages.8", "x");
  test::write_bytes(dir / "Preferences/SMR/STAGES.6R", "x");  // names compare without regard to case
  test::write_bytes(dir / "Preferences/AT/stages.14", "x");
  // A layout is offered only if its stage file lies in the folder of the protocol asked for, so
  // the AT file adds nothing here.
  const auto smr = LayoutChoices(lists, "SMR", dir.path());
  ASSERT_EQ(smr.offers.size(), 2u);
  EXPECT_EQ(smr.offers[0].code, "6r");  // table order, not file order
  EXPECT_EQ(smr.offers[1].code, "8");
  EXPECT_EQ(smr.offers[1].label, "8-trace");
  EXPECT_TRUE(LayoutChoices(lists, "EXP", dir.path()).offers.empty());
  EXPECT_TRUE(LayoutChoices(lists, "../AT", dir.path()).offers.empty());
}

// Titles need not be unique, so an answer takes the first match in table order: "Same" gives 6i,
// not 6r. An answer that matches nothing gives the first layout.
TEST(Layouts, AnswerMapsToFirstLayoutWithThatTitle) {
  LayoutLists lists;
  lists.layout_list = {"5 Five", "6i Same", "6r Same", "8 "};
  lists.stagefile_list = {"stages.5", "stages.6i", "stages.6r", "stages.8"};
  EXPECT_EQ(LayoutForAnswer(lists, "Same"), "6i");
  EXPECT_EQ(LayoutForAnswer(lists, "8"), "8");  // an untitled layout's button shows its code
  EXPECT_EQ(LayoutForAnswer(lists, "whatever"), "5");
  EXPECT_EQ(GetLayoutTitle(lists, "8"), "");
}

}  // namespace
}  // namespace pravex::clients
