/*
 * Checks how place_labels staggers labels over rows, shifts them inside the area and folds those
 * without room into a count on an earlier label. Both tests go through lay_out, which supplies the
 * widths. The first compares the result, put into short texts by describe, with a fixed table; the
 * second checks rules that must hold for random input.
 */
#include "common/label_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pravex::common {
namespace {

// Labels of fixed widths; a count adds 10 units ("+n").
struct LabelCase {
  const char* what;
  std::vector<double> anchors;
  std::vector<double> widths;
  LabelArea area;
  // Per placed label: "index@x/row" and "+hidden" when it stands for others.
  std::vector<std::string> expected;
};

std::string describe(const PlacedLabel& p) {
  std::string s = std::to_string(p.label) + "@" + std::to_string(static_cast<int>(p.x)) + "/" + std::to_string(p.row);
  for (std::size_t h : p.hidden) s += "+" + std::to_string(h);
  return s;
}

std::vector<PlacedLabel> lay_out(const LabelCase& c) {
  // The width comes from a callback because it depends on the count: 50 becomes 60 with one hidden
  // label or with ten.
  return place_labels(
      c.anchors, [&](std::size_t i, std::size_t more) { return c.widths[i] + (more ? 10.0 : 0.0); }, c.area);
}

TEST(PlaceLabels, RowsCountsAndEdges) {
  // An area reads left, right, rows, gap. In the "close" case label 0 ends at 50 and keeps 4 units
  // free, so the labels at 20 and 40 take rows 1 and 2, while 120 is past 54 and goes back to row
  // 0. In the case ending at 110, label 1 with a count would be 60 wide and start at 50, short of
  // 54, so label 0 takes both.
  const std::vector<LabelCase> cases = {
      {"apart: each at its anchor in the first row",
       {0, 100, 200},
       {50, 50, 50},
       {0, 300, 3, 4},
       {"0@0/0", "1@100/0", "2@200/0"}},
      {"close: staggered into the next rows",
       {0, 20, 40, 120},
       {50, 50, 50, 50},
       {0, 300, 3, 4},
       {"0@0/0", "1@20/1", "2@40/2", "3@120/0"}},
      {"no row left: the one before stands for it", {0, 10, 20}, {50, 50, 50}, {0, 300, 2, 4}, {"0@0/0", "1@10/1+2"}},
      {"in anchor order, whatever the order given",
       {200, 0, 100},
       {50, 50, 50},
       {0, 300, 1, 4},
       {"1@0/0", "2@100/0", "0@200/0"}},
      {"at the right end: moved left to end inside", {0, 280}, {50, 50}, {0, 300, 1, 4}, {"0@0/0", "1@250/0"}},
      {"a count that no longer fits gives the label up to the one before",
       {0, 60, 70},
       {50, 50, 50},
       {0, 110, 1, 4},
       {"0@0/0+1+2"}},
      {"counting at the right end moves the label left",
       {0, 240, 245},
       {50, 50, 50},
       {0, 300, 1, 4},
       {"0@0/0", "1@240/0+2"}},
      {"wider than the area: at its left", {30}, {500}, {0, 300, 2, 4}, {"0@0/0"}},
      {"no row asked for: one", {0, 10}, {50, 50}, {0, 300, 0, 4}, {"0@0/0+1"}},
      {"nothing", {}, {}, {0, 300, 3, 4}, {}},
  };
  for (const LabelCase& c : cases) {
    std::vector<std::string> got;
    for (const PlacedLabel& p : lay_out(c)) got.push_back(describe(p));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// Many labels at random places and widths: none covers another, all end inside, and every
// label is drawn or counted exactly once.
TEST(PlaceLabels, NoneOverlapsAndNoneIsLost) {
  // The fixed seed repeats the same cases on each run, so a reported round can be reproduced.
  unsigned seed = 12345;
  const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int round = 0; round < 200; ++round) {
    LabelCase c;
    const std::size_t n = next() % 40;
    for (std::size_t i = 0; i < n; ++i) {
      c.anchors.push_back(static_cast<double>(next() % 1000));
      c.widths.push_back(20.0 + static_cast<double>(next() % 120));
    }
    // Widths reach at most 139, or 149 with a count, so each label fits in 1000 units and the edge
    // checks below can hold.
    c.area = {0, 1000, 1 + next() % 4, 4};
    const auto placed = lay_out(c);
    // Drawn and hidden labels raise the same tally: 0 means lost, 2 means shown twice.
    std::vector<int> seen(n, 0);
    for (std::size_t a = 0; a < placed.size(); ++a) {
      const PlacedLabel& p = placed[a];
      ++seen[p.label];
      for (std::size_t h : p.hidden) ++seen[h];
      EXPECT_GE(p.x, c.area.left);
      EXPECT_LE(p.x + p.width, c.area.right + 1e-9);
      EXPECT_DOUBLE_EQ(p.width, c.widths[p.label] + (p.hidden.empty() ? 0 : 10));
      EXPECT_LT(p.row, c.area.rows);
      for (std::size_t b = a + 1; b < placed.size(); ++b) {
        const PlacedLabel& q = placed[b];
        if (q.row != p.row) continue;
        EXPECT_TRUE(p.x + p.width + c.area.gap <= q.x || q.x + q.width + c.area.gap <= p.x)
            << "round " << round << ": " << describe(p) << " and " << describe(q);
      }
    }
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(seen[i], 1) << "round " << round << " label " << i;
  }
}

}  // namespace
}  // namespace pravex::common
