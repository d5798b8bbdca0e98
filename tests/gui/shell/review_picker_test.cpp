// A review that cannot start says why in a box.  `pravex --review` without a recording: the client list, then that
// client's recordings, on a demo installation with the real pickers.  No empty window stands behind them, Escape on the
// recordings goes back to the clients, and the review opens on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "../common/failure_box.hpp"
#include "clients/environment.hpp"
#include "demo/demo.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/review/review_window.hpp"
#include "gui/shell/window_links.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

const QString kClients = QStringLiteral("Select client");
const QString kRecordings = QString::fromLatin1(kReviewPickerTitle);

TEST(ReviewPicker, EscapeOnTheRecordingsGoesBackAndTheReviewFitsTheScreen) {
  pravex::test::TempDir dir;
  auto made = demo::make_demo_installation(dir.path(), 1);
  ASSERT_TRUE(made) << made.error;
  RootWindow root;
  // Once true it stays true: every step but one adds what it sees, so a root window that shows
  // only for a moment behind one picker is still noticed at the end.
  bool root_shown = false;
  QRect review_frame;
  QRect screen_area;
  const auto choose_first_client = [&](QWidget* w) {
    root_shown = root_shown || root.isVisible();
    auto* d = qobject_cast<ListDialog*>(w);
    ASSERT_NE(d, nullptr);
    d->list()->setCurrentRow(0);
    click_button(w, QStringLiteral("OK"));
  };
  UiScript script(10000);
  // Five steps in a fixed order: clients, recordings left with Escape, clients again, recordings
  // once more, then the review. The second client step is what proves that Escape went back and
  // did not end the program.
  script.on_window(kClients, choose_first_client);
  script.on_window(kRecordings, [&](QWidget* w) {
    root_shown = root_shown || root.isVisible();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  script.on_window(kClients, choose_first_client);
  script.on_window(kRecordings, [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    ASSERT_NE(d, nullptr);
    // Row 0 can be chosen only if the client has a recording, which the demo installation
    // provides.
    ASSERT_GT(d->list()->count(), 0);
    d->list()->setCurrentRow(0);
    click_button(w, QStringLiteral("Entire file"));
  });
  script.on(
      "review", [](QWidget* w) { return w->objectName() == QStringLiteral("review"); },
      [&](QWidget* w) {
        root_shown = root_shown || root.isVisible();
        // The frame is taken with its title bar and borders, and the screen without the space kept
        // for panels, so the whole window must fit. Both are copied because the window is closed
        // next.
        review_frame = w->frameGeometry();
        screen_area = w->screen()->availableGeometry();
        w->close();
      });
  script.start();
  std::ostringstream err;
  // An empty request names no recording, which is what brings up the pickers. The call comes back
  // when the review is closed, and 0 means that one was opened.
  EXPECT_EQ(run_review(root, dir.path(), ReviewRequest{}, err, default_review_services()), 0) << err.str();
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_FALSE(root_shown);
  EXPECT_TRUE(screen_area.contains(review_frame))
      << review_frame.x() << "," << review_frame.y() << " " << review_frame.width() << "x" << review_frame.height();
  clients::ResetEdict();
}

TEST(ReviewPicker, EscapeOnTheClientsEnds) {
  pravex::test::TempDir dir;
  auto made = demo::make_demo_installation(dir.path(), 1);
  ASSERT_TRUE(made) << made.error;
  RootWindow root;
  UiScript script(10000);
  script.on_window(kClients, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  script.start();
  std::ostringstream err;
  // Leaving the client list ends the run with 1, unlike Escape on the recordings, which only goes
  // one step back.
  EXPECT_EQ(run_review(root, dir.path(), ReviewRequest{}, err, default_review_services()), 1);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  clients::ResetEdict();
}

// Three ways to fail: a file that is no recording, a file that does not exist, and a good
// recording asked to start at 600, past its end. For the first two the message must name the file.
TEST(ReviewOpening, AWindowThatCannotStartSaysWhyInABox) {
  pravex::test::TempDir dir;
  const auto path = pravex::test::put_review_recording(dir.path() / "r.RAW");
  pravex::test::write_bytes(dir.path() / "bad.RAW", "not a recording at all");
  RootWindow root;
  struct Case {
    ReviewRequest request;
    const char* says;
  };
  const Case cases[] = {
      {{dir.path() / "bad.RAW", std::nullopt, std::nullopt, std::nullopt}, "bad.RAW"},
      {{dir.path() / "none.RAW", std::nullopt, std::nullopt, std::nullopt}, "none.RAW"},
      {{path, 600.0, std::nullopt, std::nullopt}, "after the end of the recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // Has to exist before run_review, since the box comes up during that call. Each case gets its
    // own, so a box from the case before cannot count for this one.
    pravex::test::FailureBox box(QStringLiteral("Review EEG"));
    std::ostringstream err;
    EXPECT_EQ(run_review(root, dir.path(), c.request, err), 1);
    EXPECT_TRUE(box.shown());
    EXPECT_TRUE(box.text().contains(QString::fromLatin1(c.says))) << box.text().toStdString();
    // The reason goes to the error stream as well as into the box, so both are searched for the
    // same words.
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    // Qt lists hidden top-level widgets too, so a review window counts against the test only if it
    // is visible.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && w->objectName() == "review");
  }
}

}  // namespace
}  // namespace pravex::gui
