// A review opened at once and finished on worker threads ends as the review read whole
// does; stopped half way it stays drawable.
#include "review/review_completion.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::review {
namespace {

// Compares the drawn values channel by channel, from close zoom to the full length, where the view
// runs 100 samples past the end. A failed ASSERT leaves only this helper, not the calling test.
void expect_same_traces(const ReviewRecording& got, const ReviewRecording& want) {
  ASSERT_EQ(got.channels.size(), want.channels.size());
  for (std::size_t c = 0; c < got.channels.size(); ++c) {
    const ReviewChannel& g = *got.channels[c];
    const ReviewChannel& w = *want.channels[c];
    ASSERT_EQ(g.size(), w.size());
    for (const double width : {2560.0, 20000.0, static_cast<double>(w.size())}) {
      std::vector<TracePoint> a, b;
      g.columns.points(100, 100 + width, 700, a);
      w.columns.points(100, 100 + width, 700, b);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].value, b[i].value) << c << " " << width << " " << i;
    }
  }
}

TEST(ReviewCompletion, OpensWithoutPyramidsOrListingAndFinishesAsTheWholeRead) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW", 30 * 60);
  const auto whole = load_review(path);
  ASSERT_TRUE(whole) << whole.outcome.message();
  ASSERT_TRUE(whole->complete());

  auto opened = open_review(path);
  ASSERT_TRUE(opened) << opened.outcome.message();
  ReviewRecording& r = *opened.value;
  EXPECT_FALSE(r.listed);
  EXPECT_FALSE(r.events_read);
  EXPECT_TRUE(r.layout.markers.empty());
  EXPECT_TRUE(r.listing.lines.empty());
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(r.channels[0]->columns.stretches_built(), 0u);
  EXPECT_EQ(r.channels[0]->label, "C3");
  expect_same_traces(r, *whole);  // the first page is drawn from the samples

  // The job is declared after the recording, so it is destroyed first. Its results reach the
  // recording's layout and listing only through the two take calls below, made on this thread.
  auto work = ReviewCompletion::start(r, 2);
  while (!work->finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const ReviewCompletion::Progress p = work->progress();
  EXPECT_EQ(p.built, p.stretches);
  EXPECT_TRUE(p.listed);
  EXPECT_TRUE(p.events);
  EXPECT_EQ(p.read_samples, r.timeline.length);
  auto events = work->take_events();
  ASSERT_TRUE(events);
  // The events are moved out, so a second request gets nothing and a caller can poll without
  // applying them twice.
  EXPECT_FALSE(work->take_events());  // once
  take_events(r, std::move(*events));
  EXPECT_EQ(r.layout.markers, whole->layout.markers);
  EXPECT_EQ(r.layout.periods, whole->layout.periods);
  ASSERT_EQ(r.mark_texts.size(), whole->mark_texts.size());
  auto listing = work->take_listing();
  ASSERT_TRUE(listing);
  EXPECT_FALSE(work->take_listing());  // once
  take_listing(r, std::move(*listing));
  // Only now, with the pyramids built and both events and listing handed over, is the recording
  // expected to be complete.
  EXPECT_TRUE(r.complete());
  EXPECT_EQ(r.listing.text, whole->listing.text);
  EXPECT_EQ(r.line_times, whole->line_times);
  // The same views as before the start, now with the pyramids in place: building them must not
  // change a single drawn value.
  expect_same_traces(r, *whole);
}

TEST(ReviewCompletion, StoppedAtOnceLeavesARecordingThatStillDraws) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "r.RAW", 60 * 60);
  const auto whole = load_review(path);
  ASSERT_TRUE(whole);
  auto opened = open_review(path);
  ASSERT_TRUE(opened);
  auto work = ReviewCompletion::start(*opened.value);
  work->stop();
  // Finished here means that no work is still running, not that everything was built.
  EXPECT_TRUE(work->finished());
  const ReviewCompletion::Progress p = work->progress();
  // How many stretches were built before the stop depends on timing, so only the upper bound can
  // be checked.
  EXPECT_LE(p.built, p.stretches);
  // Whatever mix of built and unbuilt stretches is left, the drawing must match the whole read.
  expect_same_traces(*opened.value, *whole);
  // Destroying a job that was already stopped must work too, while the recording still exists.
  work.reset();
}

}  // namespace
}  // namespace pravex::review
