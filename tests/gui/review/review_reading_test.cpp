// The review window shown before its recording is read whole: the first page at once from
// the samples, the listing and the overview filled in as the workers finish, and a window
// closed half way that stops the work.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>

#include "gui/review/artifact_layer.hpp"
#include "gui/review/review_window.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

QImage drawn(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
  w->render(&image);
  return image;
}

TEST(ReviewReading, TheFirstPageComesFirstAndTheRestFillsIn) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW", 2 * 60 * 60);
  auto opened = review::open_review(path);
  ASSERT_TRUE(opened) << opened.outcome.message();
  ReviewWindow window(nullptr, std::move(*opened.value));
  window.resize(1200, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Drawn from the samples as far as the pyramid is not built yet (the core's tests pin
  // that both give the same points).
  EXPECT_FALSE(drawn(window.traces()).isNull());
  QTRY_VERIFY(!window.reading());
  EXPECT_FALSE(window.progress_label()->isVisible());
  EXPECT_TRUE(window.recording().complete());
  EXPECT_FALSE(window.listing()->shown_lines().empty());
  EXPECT_TRUE(window.listing()->current_line().contains(QStringLiteral("0:00.00")))
      << window.listing()->current_line().toStdString();
  EXPECT_EQ(window.overview()->read_up_to(), static_cast<double>(window.recording().timeline.length));
  // Page turns and the whole recording are drawn from the pyramid now, as before from the samples.
  QTest::keyClick(window.traces(), Qt::Key_End);
  EXPECT_GT(window.traces()->page().start, 0);
}

TEST(ReviewReading, ATimeChosenBeforeTheListingIsReadChoosesItsLineOnceItIs) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW", 60 * 60);
  auto opened = review::open_review(path);
  ASSERT_TRUE(opened);
  ReviewWindow window(nullptr, std::move(*opened.value));
  // Chosen at once, perhaps before the listing is there: the line is chosen in the end.
  EXPECT_TRUE(window.choose_time(2000));
  window.finish_reading();
  EXPECT_FALSE(window.reading());
  EXPECT_TRUE(window.listing()->current_line().contains(QStringLiteral("eyes closed")))
      << window.listing()->current_line().toStdString();
  EXPECT_DOUBLE_EQ(window.traces()->cursor().value_or(-1), 20 * 256);
}

TEST(ReviewReading, ClosingWhileReadingStopsTheWork) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW", 4 * 60 * 60);
  for (int round = 0; round < 3; ++round) {
    auto opened = review::open_review(path);
    ASSERT_TRUE(opened);
    auto window = std::make_unique<ReviewWindow>(nullptr, std::move(*opened.value));
    window->show();
    if (round == 0) window->close();  // closed, then destroyed
    EXPECT_TRUE(round != 0 || !window->reading());
    window.reset();  // destroyed while the workers may still run
  }
}

// The marks' suggestions are read beside the first page, not before it; a span the
// clinician stored over a mark's time has judged its suggestion.
TEST(ReviewReading, MarkSuggestionsArriveAfterTheFirstPage) {
  using rawfile::ActionGroup;
  using rawfile::ActionKind;
  using rawfile::make_code;
  test::TempDir dir;
  rawfile::RecordingBuilder b(110);
  b.rate(256).date(733466);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(60 * 256, 3));
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 10 * 256, "movement artifact");
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 30 * 256, "blink artifact");
  ASSERT_TRUE(b.write(dir.path() / "MARKS.RAW"));
  for (const bool judged : {false, true}) {
    SCOPED_TRACE(judged);
    auto opened = review::open_review(dir.path() / "MARKS.RAW");
    ASSERT_TRUE(opened) << opened.outcome.message();
    ReviewWindow window(nullptr, std::move(*opened.value));
    ArtifactServices services;
    if (judged)
      services.read = [] {
        common::Checked<artifacts::Review> stored;
        stored.value = artifacts::Review{std::nullopt,
                                         {{artifacts::ticks_of(29.5), artifacts::ticks_of(30.5), std::nullopt,
                                           artifacts::Cause::logged, artifacts::Source::manual, 0, "rejected"}}};
        return stored;
      };
    ArtifactLayer* layer = attach_artifact_layer(&window, services);
    QTRY_VERIFY(!layer->finding_suggestions());
    ASSERT_EQ(layer->suggestions().size(), judged ? 1u : 2u);
    EXPECT_EQ(layer->suggestions()[0].from, artifacts::ticks_of(9));
    EXPECT_EQ(layer->suggestions()[0].note, "movement artifact");
  }
}

}  // namespace
}  // namespace pravex::gui
