// The .review file: what is stored comes back exactly, a damaged file is named with its
// line and cause and never rewritten, and two windows storing at once keep both spans.
#include "artifacts/review_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace pravex::artifacts {
namespace {

namespace fs = std::filesystem;

// Only amplitude spans get a level, 100; the others get 0. Comparing whole reviews after a round
// trip therefore covers both a set and an unset level.
ArtifactSpan span(std::int64_t from, std::int64_t to, std::optional<std::size_t> channel, Cause cause, Source source,
                  std::string note = {}) {
  return ArtifactSpan{from, to, channel, cause, source, cause == Cause::amplitude ? 100.0 : 0.0, std::move(note)};
}

// Two spans share a start and one lies on the next tick after zero, so times rounded to less than
// a tick's precision would show up in the comparison.
TEST(ReviewFile, RoundTripKeepsEverySpanToTheTick) {
  Review review;
  DetectionLimits limits;
  limits.amplitude_uv = 150;
  limits.muscle_uv = 12.5;
  review.limits = limits;
  review.spans = {
      span(1, 2, std::nullopt, Cause::marked, Source::manual, "head turned, 50 % of the page, Zoë"),
      span(3 * 256 + 7, 4 * 256, 2, Cause::amplitude, Source::accepted),
      span(3 * 256 + 7, 9 * 256 + 255, 15, Cause::logged, Source::automatic, "movement artifact"),
  };
  const std::string text = review_text(review);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // The first line feed must belong to the first CR LF pair; the loop then checks every later one,
  // so no bare line feed gets by.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r');
  // Times are written in seconds with 256 ticks to the second: 3 * 256 + 7 ticks are 3 + 7/256 =
  // 3.02734375 s. That decimal is exact, which is why the tick survives the text.
  EXPECT_NE(text.find("from=3.02734375"), std::string::npos);
  // Channels are counted from 1 in the file, so index 2 is written as 3.
  EXPECT_NE(text.find("channel=3"), std::string::npos);
  const auto back = parse_review(text);
  ASSERT_TRUE(back) << back.outcome.message();
  EXPECT_EQ(*back, review);

  // A line end cannot stand in a note, nor can "%(" (the dialect's reference).
  Review odd;
  // Carriage return and line feed each become one blank, hence two between the words, and a blank
  // is put between "%" and "(". Such a note is changed on writing, so it does not come back as it
  // was.
  odd.spans = {span(1, 2, 0, Cause::marked, Source::manual, "two\r\nlines, %(page)s")};
  const auto read = parse_review(review_text(odd));
  ASSERT_TRUE(read) << read.outcome.message();
  EXPECT_EQ(read->spans.at(0).note, "two  lines, % (page)s");
}

// A fault in a value is reported at the line of that value; one that belongs to a section as a
// whole, such as a missing 'to' or unusable limits, at the section's header.
TEST(ReviewFile, DamagedFileIsNamedWithItsLineAndCauseAndLeftUntouched) {
  const std::string good = "[span1]\r\nfrom=1\r\nto=2\r\nchannel=all\r\nsource=manual\r\ncause=marked\r\n";
  struct Case {
    std::string name;
    std::string text;
    std::uint64_t line;
    std::string cause;
  } cases[] = {
      {"not a number", good + "[span2]\r\nfrom=x\r\nto=2\r\n", 8, "'from' is not a time in seconds: 'x'"},
      {"negative time", "[span1]\r\nto=2\r\nfrom=-1\r\n", 3, "'from' is not a time in seconds"},
      {"ends before it starts", "[span1]\r\nfrom=5\r\nto=2\r\n", 3, "ends before it starts"},
      {"no end", "[span1]\r\nfrom=5\r\n", 1, "has no 'to'"},
      {"channel zero", "[span1]\r\nfrom=1\r\nto=2\r\nchannel=0\r\n", 4, "'channel' is neither 'all'"},
      {"unknown source", "[span1]\r\nfrom=1\r\nto=2\r\nsource=robot\r\n", 4, "'source' is not manual"},
      {"unknown cause", "[span1]\r\nfrom=1\r\nto=2\r\ncause=ghost\r\n", 4, "'cause' is not amplitude"},
      {"bad limit", "[detection]\r\namplitude_uv=loud\r\n", 2, "'amplitude_uv' is not a number"},
      {"unusable limits", "[detection]\r\namplitude_uv=-5\r\n", 1, "the amplitude limit must be above 0 uV"},
      {"no section", "from=1\r\n", 1, ""},
      {"no equals sign", good + "garbage line\r\n", 7, ""},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "JDOE" / "24010801.review";
    test::write_bytes(file, c.text);
    const auto read = read_review(file);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.outcome.place, common::Place::line);
    EXPECT_EQ(read.outcome.at, c.line);
    // The full message names the file, while the sentence alone carries the line and the cause.
    EXPECT_NE(read.outcome.message().find(file.string()), std::string::npos) << read.outcome.message();
    EXPECT_NE(read.outcome.sentence.find("line " + std::to_string(c.line)), std::string::npos) << read.outcome.sentence;
    EXPECT_NE(read.outcome.sentence.find(c.cause), std::string::npos) << read.outcome.sentence;
    // A valid change must be refused as well: writing it would replace the damaged text, and with
    // it whatever could still be rescued by hand.
    ReviewChange change;
    change.add.push_back(span(1, 2, 0, Cause::marked, Source::manual));
    EXPECT_FALSE(change_review(file, change, dir.path()));
    EXPECT_EQ(test::read_bytes(file), c.text);
  }
}

// A recording nobody has reviewed yet has no file, so reading gives an empty review and not a
// failure. The first change creates the file along with the folders above it.
TEST(ReviewFile, MissingFileIsAnEmptyReviewAndAChangeMakesIt) {
  test::TempDir dir;
  const fs::path file = dir / "Results" / "JDOE" / "24010801.review";
  const auto none = read_review(file);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->spans.empty());
  ReviewChange change;
  change.add.push_back(span(256, 512, 1, Cause::marked, Source::manual, "cough"));
  change.limits = DetectionLimits{};
  ASSERT_TRUE(change_review(file, change, dir.path()));
  const auto back = read_review(file);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->spans.size(), 1u);
  EXPECT_EQ(back->spans[0].note, "cough");
  EXPECT_EQ(back->limits, DetectionLimits{});

  // An edit (the same span, accepted) replaces it; a removal drops it.
  ReviewChange edit;
  // Source and note differ from the stored span while times, channel and cause agree, so a match
  // cannot depend on source or note.
  edit.add.push_back(span(256, 512, 1, Cause::marked, Source::accepted, "cough, accepted"));
  ASSERT_TRUE(change_review(file, edit, dir.path()));
  EXPECT_EQ(read_review(file)->spans.at(0).source, Source::accepted);
  ReviewChange drop;
  // The removal carries no note, though the stored span has one, and still finds it.
  drop.remove.push_back(span(256, 512, 1, Cause::marked, Source::accepted));
  ASSERT_TRUE(change_review(file, drop, dir.path()));
  EXPECT_TRUE(read_review(file)->spans.empty());
}

// Each change reads the file, alters it and writes it back. If two of them interleaved, the later
// write would drop the other's span and the final count would fall below 50.
TEST(ReviewFile, TwoWindowsStoringAtOnceKeepBothSpans) {
  test::TempDir dir;
  const fs::path file = dir / "Results" / "JDOE" / "24010801.review";
  constexpr int kEach = 25;
  auto window = [&](std::size_t channel) {
    for (int i = 0; i < kEach; ++i) {
      ReviewChange change;
      // Starts lie 256 ticks apart and each thread has its own channel, so no span can replace
      // another as an edit.
      change.add.push_back(span(i * 256, i * 256 + 128, channel, Cause::marked, Source::manual));
      // A failed ASSERT here leaves only this lambda; the thread ends early and the count at the
      // end is short too.
      ASSERT_TRUE(change_review(file, change, dir.path()));
    }
  };
  std::thread a(window, 0);
  std::thread b(window, 1);
  a.join();
  b.join();
  const auto back = read_review(file);
  ASSERT_TRUE(back) << back.outcome.message();
  EXPECT_EQ(back->spans.size(), 2u * kEach);
}

// The client's folder name comes from two levels above the recording, past its class folder, and
// the recording's extension gives way to .review.
TEST(ReviewFile, PathLiesBesideTheClientsResults) {
  EXPECT_EQ(review_path("/inst/Results", "/inst/CLIENTS/JDOE/SMR/24010801.RAW"),
            fs::path("/inst/Results/JDOE/24010801.review"));
}

}  // namespace
}  // namespace pravex::artifacts
