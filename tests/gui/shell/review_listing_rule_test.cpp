// One listing, one rule: with the option "Not show reward" the review opened from the
// viewer lists what the viewer lists, rewards left out in both.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "actions/action_listing.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_window.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// Writes 30 seconds of one channel at 256 samples a second, 30 * 256 = 7680 samples. Records are
// placed by sample number, so second 14 is 14 * 256 = 3584, and the end record at second 29 still
// lies inside the data.
fs::path put_rewarded(const fs::path& path) {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(36000).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(30 * 256, 4));
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C3");
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 256, 0);
  // Ten rewards, at seconds 2 to 11, between the feedback start at second 1 and the text mark at
  // second 14. The other records stay in the listing whether or not rewards are shown.
  for (std::uint32_t s = 2; s < 12; ++s)
    b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), s * 256, 0);
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 14 * 256, "eyes open");
  b.number_record(make_code(ActionGroup::event, ActionKind::end, 0), 29 * 256, 0);
  EXPECT_TRUE(b.write(path));
  return path;
}

QStringList rows_of(ListingView* view) {
  QStringList rows;
  for (qsizetype row = 0; row < view->row_count(); ++row) rows << view->row_text(row);
  return rows;
}

TEST(ReviewListingRule, ReviewFromTheViewerListsAsTheViewerDoes) {
  pravex::test::TempDir dir;
  const fs::path path = put_rewarded(dir / "R.RAW");
  for (const int rewards : {0, 1}) {
    SCOPED_TRACE(rewards);
    // The viewer is given this finished text, while the review builds its own listing. The same
    // `rewards` value must therefore go into `source` below, or the two would be compared under
    // different options.
    const actions::ActionListing listing = actions::action_listing(path, rewards);
    ASSERT_EQ(listing.status, actions::ListingStatus::listed);
    QStringList in_viewer, in_review;
    UiScript script;
    script.on(
        "viewer", [](QWidget* w) { return qobject_cast<ViewerWindow*>(w) != nullptr; },
        [&](QWidget* w) {
          auto* viewer = qobject_cast<ViewerWindow*>(w);
          // Must be read before the review is opened, because the review's step runs inside the
          // click below and compares against it.
          in_viewer = rows_of(viewer->text());
          ASSERT_NE(viewer->review_button(), nullptr);
          QTest::mouseClick(viewer->review_button(), Qt::LeftButton);  // waits for the review
          QTest::keyClick(viewer, Qt::Key_Escape);
        });
    script.on(
        "review", [](QWidget* w) { return qobject_cast<ReviewWindow*>(w) != nullptr; },
        [&](QWidget* w) {
          auto* review = qobject_cast<ReviewWindow*>(w);
          // The listing is read behind the first page.
          (void)QTest::qWaitFor([&] { return rows_of(review->listing()->text()) == in_viewer; }, 5000);
          // Read again after the wait, whose result is ignored: if the listing never matched, the
          // comparison at the end fails and shows both lists.
          in_review = rows_of(review->listing()->text());
          // Closing the review lets the viewer's click return, after which the viewer gets its own
          // Escape.
          QTest::keyClick(review->traces(), Qt::Key_Escape);
        });
    script.start();
    ViewerSource source;
    source.recording = path;
    source.rewards = rewards;
    show_viewer(nullptr, listing.text, QStringLiteral("Actions"), source, linked_viewer_services());
    // Asserted before the lists are compared: if neither window had come up, both would be empty
    // and therefore equal.
    ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    EXPECT_EQ(in_review, in_viewer);
    // Keeps two equally wrong listings from passing. "eward" finds the word with either a capital
    // or a small first letter; with 0 there must be no such row, with 1 at least one.
    EXPECT_EQ(in_viewer.filter(QStringLiteral("eward")).isEmpty(), rewards == 0) << in_viewer.join('\n').toStdString();
  }
}

}  // namespace
}  // namespace pravex::gui
