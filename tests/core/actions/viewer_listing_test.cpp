// The viewer's listing buffer: its lines, the kind filter, counting and stepping through
// matches, and "go to time".
#include "actions/viewer_listing.hpp"

#include <gtest/gtest.h>

#include "actions/action_listing.hpp"

namespace pravex::actions {
namespace {

// The numbers in shown are line indices into the listing, as lines_of_kinds gives them.
std::vector<std::string> texts(const ViewerListing& v, const std::vector<std::uint32_t>& shown) {
  std::vector<std::string> out;
  for (const std::uint32_t line : shown) out.emplace_back(line_text(v, line));
  return out;
}

// An empty list leaves every kind switched off, which the filter test uses to see what remains
// then.
std::array<bool, kLineKinds> only(std::initializer_list<LineKind> kinds) {
  std::array<bool, kLineKinds> wanted{};
  for (const LineKind k : kinds) wanted[static_cast<std::size_t>(k)] = true;
  return wanted;
}

TEST(ViewerListing, LinesKeepTheirTextKindAndTime) {
  const ViewerListing v = viewer_listing(" 0:01.00  Key F1\r\n 0:02.50  Pause\n      3 rewards\n");
  // Both CR LF and a bare LF become a blank and LF, and a closing line of one blank is added. That
  // makes four lines out of three.
  EXPECT_EQ(v.text, " 0:01.00  Key F1 \n 0:02.50  Pause \n      3 rewards \n \n");
  ASSERT_EQ(v.lines.size(), 4U);
  EXPECT_EQ(line_text(v, 0), " 0:01.00  Key F1 ");
  EXPECT_EQ(v.lines[0].kind, LineKind::key);
  // 0:02.50 is 2 * 100 + 50 hundredths; a line without a time gets -1.
  EXPECT_EQ(v.lines[1].hundredths, 250);
  EXPECT_EQ(v.lines[2].hundredths, -1);
  EXPECT_EQ(line_text(v, 3), " ");
  EXPECT_EQ(viewer_listing("").text, " \n");
  EXPECT_EQ(viewer_listing("a\nb").text, "a \nb \n");
}

// The listing's own buffer, turned in place where every line ends with CR LF, gives what
// the copying form gives, whatever the line ends.
TEST(ViewerListing, TakingTheBufferGivesTheSameLines) {
  // CR LF and blank LF are both two bytes long, so a listing with only CR LF ends can be changed
  // without moving any text. The other cases have a bare LF, a lone CR or no last line end.
  for (const std::string listing :
       {" 0:01.00  Key F1\r\n 0:02.50  Pause\r\n      3 rewards\r\n", " 0:01.00  Key F1\r\n 0:02.50  Pause",
        " 0:01.00  Key F1\r\n 0:02.50  Pause\n", "\r\n\r\n", "a\r\nb\r", "\n", ""}) {
    SCOPED_TRACE(listing);
    const ViewerListing copied = viewer_listing(std::string_view(listing));
    const ViewerListing taken = viewer_listing_taken(std::string(listing));
    EXPECT_EQ(taken.text, copied.text);
    ASSERT_EQ(taken.lines.size(), copied.lines.size());
    for (std::size_t i = 0; i < copied.lines.size(); ++i) {
      EXPECT_EQ(taken.lines[i].start, copied.lines[i].start) << i;
      EXPECT_EQ(taken.lines[i].length, copied.lines[i].length) << i;
      EXPECT_EQ(taken.lines[i].kind, copied.lines[i].kind) << i;
      EXPECT_EQ(taken.lines[i].hundredths, copied.lines[i].hundredths) << i;
    }
  }
}

TEST(ViewerListing, FilterKeepsTheClosingBlankLineAndFindsTimes) {
  std::string listing;
  append_item_line(listing, 256, ActionText{"Key", "F5", "Begin/pause feedback"});
  append_item_line(listing, 512, ActionText{"Mark ", "", "eyes"});
  append_item_line(listing, 768, ActionText{"Key", "F6", ""});
  const ViewerListing v = viewer_listing(listing);
  const auto marks = lines_of_kinds(v, only({LineKind::mark}));
  EXPECT_EQ(marks, (std::vector<std::uint32_t>{1, 3}));
  const auto keys = lines_of_kinds(v, only({LineKind::key}));
  EXPECT_EQ(first_line_at_or_after(v, keys, 150), 1U);  // the mark at 2 s is hidden
  EXPECT_EQ(first_line_at_or_after(v, keys, 0), 0U);
  EXPECT_FALSE(first_line_at_or_after(v, keys, 301));
  EXPECT_EQ(texts(v, lines_of_kinds(v, only({}))), (std::vector<std::string>{" "}));
}

TEST(ViewerListing, CaseFoldsLatin1Letters) {
  // The bytes D7 and DF are no capital letters and stay as they are, while C9 and DE move up by 20
  // hex to their small forms.
  EXPECT_EQ(fold_case("AbZ \xC9\xE9\xD7\xDE\xDF\xFF"), "abz \xE9\xE9\xD7\xFE\xDF\xFF");
  const std::vector<std::size_t> none;
  struct Case {
    const char* line;
    const char* needle;
    bool ignore_case;
    std::vector<std::size_t> at;
  };
  // Positions are byte offsets in the line. After a match the search goes on behind it, so "aa" is
  // found in "aaaa" at 0 and 2, not at 1. An empty needle, or one reaching over a line end,
  // matches nothing.
  const Case cases[] = {
      {"Eyes eyes EYES", "eyes", true, {0, 5, 10}},
      {"Eyes eyes EYES", "eyes", false, {5}},
      {"aaaa", "aa", false, {0, 2}},  // without overlap
      {"aaa", "aa", false, {0}},
      {"caf\xC9 caf\xE9", "CAF\xE9", true, {0, 5}},
      {"x ", "x ", false, {0}},  // the viewer's blank is part of the line
      {"abc", "", true, none},
      {"abc", "b\n", true, none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(line_matches(c.line, c.needle, c.ignore_case), c.at) << c.line << " / " << c.needle;
}

TEST(ViewerListing, MatchesAreCountedPerShownLineAndSteppedRound) {
  const ViewerListing v = viewer_listing("ab ab\nxx\nab\nzz ab\n");
  const std::vector<std::uint32_t> all = {0, 1, 2, 3, 4};
  const auto before = matches_before(v.text, v.lines, all, "ab");
  // Running totals, with one entry more than there are rows: the lines hold 2, 0, 1, 1 and 0
  // matches, and the last entry is the sum, 4.
  EXPECT_EQ(before, (std::vector<std::uint32_t>{0, 2, 2, 3, 4, 4}));
  // A hidden line's matches do not count.
  const std::vector<std::uint32_t> some = {1, 2, 4};
  EXPECT_EQ(matches_before(v.text, v.lines, some, "ab"), (std::vector<std::uint32_t>{0, 0, 1, 1}));
  // Folded text and needle when case is ignored.
  EXPECT_EQ(matches_before(fold_case(v.text), v.lines, all, fold_case("AB")).back(), 4U);

  // The number counts matches from 0 over all shown lines: the total before the row plus the place
  // within it. The match at row 3, column 3 is 3 + 0 = 3.
  struct Step {
    ShownPlace from;
    bool forward;
    ShownPlace to;
    std::size_t number;
  };
  // Forward takes a match at the starting place itself, backward only one before it: from 0:3
  // forward would stay, backward goes to 0:0.
  const Step steps[] = {
      {{0, 0}, true, {0, 0}, 0},  {{0, 1}, true, {0, 3}, 1},
      {{0, 4}, true, {2, 0}, 2},  {{3, 4}, true, {0, 0}, 0},   // wraps to the top
      {{5, 0}, true, {0, 0}, 0},                               // from the empty row after the last line end
      {{0, 3}, false, {0, 0}, 0}, {{0, 0}, false, {3, 3}, 3},  // wraps to the end
      {{2, 0}, false, {0, 3}, 1}, {{5, 0}, false, {3, 3}, 3},
  };
  for (const Step& s : steps) {
    const auto m = step_match(v, all, before, "ab", false, s.from, s.forward);
    ASSERT_TRUE(m) << s.from.row << ":" << s.from.column;
    EXPECT_EQ(m->place.row, s.to.row) << s.from.row << ":" << s.from.column << " " << s.forward;
    EXPECT_EQ(m->place.column, s.to.column) << s.from.row << ":" << s.from.column << " " << s.forward;
    EXPECT_EQ(m->number, s.number) << s.from.row << ":" << s.from.column << " " << s.forward;
  }
  // Without any match the step gives nothing instead of going round.
  EXPECT_FALSE(step_match(v, all, matches_before(v.text, v.lines, all, "q"), "q", false, {0, 0}, true));
}

}  // namespace
}  // namespace pravex::actions
