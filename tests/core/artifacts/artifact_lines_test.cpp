#include "artifacts/artifact_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actions/listing_lines.hpp"

namespace pravex::artifacts {
namespace artifact_lines_test {

using actions::LineKind;

ArtifactSpan span(double from, double to, std::optional<std::size_t> channel, Source source, std::string note = {}) {
  return ArtifactSpan{ticks_of(from), ticks_of(to), channel,        channel ? Cause::muscle : Cause::marked,
                      source,         15,           std::move(note)};
}

// The listing lines without the viewer's blanks, kind by kind.
std::vector<std::string> texts(const actions::ViewerListing& v) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < v.lines.size(); ++i) out.emplace_back(actions::line_text(v, i));
  return out;
}

TEST(ArtifactLines, ALineOfItsOwnKindAtTheSpansStart) {
  const std::string sites[] = {"C4-A2", "Cz-A1"};
  struct Case {
    ArtifactSpan span;
    std::string line;
  };
  const Case cases[] = {
      {span(799, 802.5, 1, Source::automatic),
       "13:19.00  Artifact           Cz-A1            muscle to 13:22.50 (3.50 s), suggestion"},
      {span(125, 127.25, std::nullopt, Source::manual, "head turned"),
       " 2:05.00  Artifact           all              marked to 2:07.25 (2.25 s), excluded: head turned"},
      // A note in UTF-8 goes into the listing's 8-bit text.
      {span(0.5, 1, 0, Source::accepted, "jaw \xc3\xa9"),
       " 0:00.50  Artifact           C4-A2            muscle to 0:01.00 (0.50 s), excluded: jaw \xe9"},
  };
  for (const Case& c : cases) {
    const std::string line = artifact_line(c.span, c.span.channel ? sites[*c.span.channel] : "");
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(actions::classify_line(line), LineKind::artifact) << line;
    EXPECT_EQ(actions::line_hundredths(line), static_cast<std::uint64_t>(std::llround(seconds_of(c.span.from) * 100)));
  }
  // A mark whose text begins with the word is still a mark.
  EXPECT_EQ(actions::classify_line(" 0:01.00  Mark                                Artifact here"), LineKind::mark);
}

TEST(ArtifactLines, PutAmongTheLinesByTimeAndReplacedOnTheNextCall) {
  const auto listing = actions::viewer_listing(
      " 0:01.00  Key                F5               Begin/pause feedback\n"
      " 0:02.00  reward             1                \n"
      "          rewards                   3 more\n"
      " 0:05.00  Pause                               \n");
  const std::string sites[] = {"Fz-A1"};
  const auto first = with_artifact_lines(
      listing, {span(9, 10, 0, Source::automatic), span(2, 3, 0, Source::automatic), span(0.5, 1, 0, Source::manual)},
      sites);
  const auto lines = texts(first);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(first.lines[0].kind, LineKind::artifact);
  EXPECT_EQ(lines[0].substr(0, 8), " 0:00.50");
  EXPECT_EQ(lines[1].substr(0, 8), " 0:01.00");
  // After every line of its own time, the reward summary too.
  EXPECT_EQ(lines[3], "          rewards                   3 more ");
  EXPECT_EQ(first.lines[4].kind, LineKind::artifact);
  EXPECT_EQ(lines[4].substr(0, 8), " 0:02.00");
  EXPECT_EQ(lines[5].substr(0, 8), " 0:05.00");
  EXPECT_EQ(first.lines[6].kind, LineKind::artifact);
  EXPECT_EQ(lines[7], " ");  // the viewer's closing line stays last
  EXPECT_EQ(actions::line_times(first), (std::vector<std::int64_t>{50, 100, 200, 200, 200, 500, 900, 900}));

  // The next call takes the old artifact lines out; none back gives the listing as it was.
  const auto second = with_artifact_lines(first, {span(4, 4.5, 0, Source::automatic)}, sites);
  ASSERT_EQ(second.lines.size(), 6u);
  EXPECT_EQ(second.lines[3].kind, LineKind::artifact);
  EXPECT_EQ(with_artifact_lines(second, {}, sites).text, listing.text);
}

}  // namespace artifact_lines_test
}  // namespace pravex::artifacts
