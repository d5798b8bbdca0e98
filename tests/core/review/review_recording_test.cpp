// Reading a recording for review: channels in microvolts with their sites, events in
// samples, the listing, and the way between listing lines and times.
#include "review/review_recording.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "events/event_clock.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"
#include "review/line_lookup.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::review {
namespace {

std::size_t line_with(const ReviewRecording& r, std::string_view words) {
  for (std::size_t i = 0; i < r.listing.lines.size(); ++i)
    if (actions::line_text(r.listing, i).find(words) != std::string_view::npos) return i;
  ADD_FAILURE() << "no line with " << words;
  return 0;
}

TEST(ReviewRecording, ReadsChannelsEventsAndListing) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW");
  const auto r = load_review(path);
  ASSERT_TRUE(r) << r.outcome.message();
  EXPECT_EQ(r->client_code, "RPATEL");
  EXPECT_EQ(r->client_name, "Rachel Patel");
  EXPECT_EQ(r->start_of_day, 10u * 3600);
  ASSERT_EQ(r->channels.size(), 2u);
  EXPECT_EQ(r->channels[0]->label, "C3");
  EXPECT_EQ(r->channels[1]->label, "Cz");
  const ReviewChannel& first = *r->channels[0];
  ASSERT_EQ(first.size(), 60u * 256);
  // Samples times the scale factor: the wave's peak is 50 microvolts, and the channel
  // gives the same values as the channel-value reader.
  std::vector<std::int16_t> stored(first.size());
  first.samples.copy(0, first.size(), stored.data());
  const auto [lo, hi] = std::minmax_element(stored.begin(), stored.end());
  EXPECT_NEAR(*hi * first.scale, test::kReviewMicrovolts, 0.1);
  EXPECT_NEAR(*lo * first.scale, -test::kReviewMicrovolts, 0.1);
  const auto values = rawfile::rawreadvalues(path, 0);
  ASSERT_TRUE(values.ok());
  ASSERT_EQ(values.values.size(), first.size());
  for (std::size_t i = 0; i < first.size(); i += 97) ASSERT_EQ(first.value(i), values.values[i]) << i;
  double page_lo = 0, page_hi = 0;
  first.columns.min_max(0, first.size(), page_lo, page_hi);
  EXPECT_NEAR(page_hi, *hi * first.scale, 1e-4);
  EXPECT_NEAR(page_lo, *lo * first.scale, 1e-4);

  ASSERT_EQ(r->layout.periods.size(), 1u);
  EXPECT_EQ(r->layout.periods[0], (FeedbackPeriod{1, 5 * 256, 40 * 256, true}));
  // The text mark keeps its words on the axis.
  const auto mark = std::find_if(r->layout.markers.begin(), r->layout.markers.end(),
                                 [](const Marker& m) { return m.kind == rawfile::ActionKind::text_mark; });
  ASSERT_NE(mark, r->layout.markers.end());
  EXPECT_EQ(mark->time, 20 * 256);
  ASSERT_NE(mark_text(*r, mark->event), nullptr);
  EXPECT_EQ(*mark_text(*r, mark->event), "eyes closed");
  EXPECT_EQ(mark_text(*r, r->layout.markers.front().event), nullptr);
  ASSERT_EQ(r->line_times.size(), r->listing.lines.size());
  EXPECT_EQ(r->line_times[line_with(*r, "eyes closed")], 2000);
}

TEST(ReviewRecording, HundredthsBecomeSamplesAtOtherRates) {
  EXPECT_EQ(sample_of_hundredths(Timeline{1000, 128}, 150), 192);
}

TEST(ReviewRecording, NearestLineToATime) {
  test::TempDir dir;
  const auto r = load_review(test::put_review_recording(dir.path() / "r.RAW"));
  ASSERT_TRUE(r) << r.outcome.message();
  std::vector<std::uint32_t> all(r->listing.lines.size());
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  const std::size_t eyes = line_with(*r, "eyes closed");
  struct Case {
    double seconds;
    std::size_t line;
  };
  for (const Case& c : {Case{20, eyes}, Case{19.1, eyes}, Case{21.9, eyes}, Case{0, 0}}) {
    const auto got = nearest_line(*r, all, c.seconds * 256);
    ASSERT_TRUE(got) << c.seconds;
    if (c.line != 0) {
      EXPECT_EQ(*got, c.line) << c.seconds;
    } else {
      EXPECT_EQ(r->line_times[*got], r->line_times.front()) << "the first line";
    }
  }
  // Among the shown lines only: with the mark's line hidden its neighbours are taken.
  std::vector<std::uint32_t> without;
  for (auto l : all)
    if (l != eyes) without.push_back(l);
  const auto other = nearest_line(*r, without, 20 * 256);
  ASSERT_TRUE(other);
  EXPECT_NE(*other, eyes);
  EXPECT_FALSE(nearest_line(*r, {}, 100));
}

TEST(ReviewRecording, FitSpansFollowThePage) {
  test::TempDir dir;
  const auto r = load_review(test::put_review_recording(dir.path() / "r.RAW"));
  ASSERT_TRUE(r) << r.outcome.message();
  std::vector<double> spans = {7, 7};
  fit_spans(*r, Page{0, 2560}, spans);
  // +-50 fits 100 microvolts; the flat channel takes the same, so the two compare.
  EXPECT_EQ(spans, (std::vector<double>{100, 100}));
}

TEST(ReviewRecording, FailuresNameTheFileAndCause) {
  test::TempDir dir;
  const auto missing = load_review(dir.path() / "none.RAW");
  ASSERT_FALSE(missing);
  // The opener's own cause, not a vaguer one of the review's.
  EXPECT_EQ(missing.outcome.message(), rawfile::open_recording(dir.path() / "none.RAW").outcome.message());

  auto no_clock = test::review_recording().bytes;
  no_clock[rawfile::raw_offsets::CLOCKRATE] = 0;
  no_clock[rawfile::raw_offsets::CLOCKRATE + 1] = 0;
  test::write_bytes(dir.path() / "zero.RAW", no_clock);
  const auto zero = load_review(dir.path() / "zero.RAW");
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.outcome.sentence, events::clock_rate_zero().sentence);
  EXPECT_EQ(zero.outcome.file, (dir.path() / "zero.RAW").string());

  auto bytes = test::review_recording().bytes;
  bytes.resize(200);  // the header survives, the channels and control blocks do not
  test::write_bytes(dir.path() / "cut.RAW", bytes);
  const auto cut = load_review(dir.path() / "cut.RAW");
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.outcome.message().find("cut.RAW"), std::string::npos);
  EXPECT_FALSE(cut.outcome.sentence.empty());
}

}  // namespace
}  // namespace pravex::review
