// The review window on a small recording made in the test: the listing and the traces
// follow each other both ways, by mouse and by keyboard; the page is saved to files.
#include "gui/review/review_window.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/shell/window_links.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

// Sends mouse, wheel and key events to the review window and checks that page, cursor and listing
// line stay in step, then has run_review draw pages to files, and opens the window from the
// viewer's button. The fixture writes a one minute recording and opens a new window for each of
// its tests, so page and caret never carry over. Pages and cursors are held in samples, so seconds
// are multiplied by this rate before comparing. Where run_review or show_viewer opens the window,
// the UiScript steps are registered and started first, because they have to act while that call is
// still running.
constexpr double kRate = 256;

// Three suite names below are aliases of this class, so their tests all start from the same state:
// first page, nothing chosen, window active.
class ReviewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test::put_review_recording(dir_.path() / "24032501.RAW");
    auto loaded = review::load_review(path_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // null window_.
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    // The loaded recording is moved into the window; loaded.value must not be read after this.
    window_ = std::make_unique<ReviewWindow>(nullptr, std::move(*loaded.value));
    window_->resize(1200, 700);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Qt gives keyboard focus only within the active window, so the hasFocus checks and the keys
    // sent to focusWidget depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  TraceView* traces() const { return window_->traces(); }
  ListingView* text() const { return window_->listing()->text(); }

  // The shown row of the first listing line holding `words`.
  qsizetype row_with(const QString& words) const {
    for (qsizetype row = 0; row < text()->row_count(); ++row)
      if (text()->row_text(row).contains(words)) return row;
    // Not fatal: the test is marked as failed but runs on with row 0, so later messages may speak
    // of the first line.
    ADD_FAILURE() << "no row with " << words.toStdString();
    return 0;
  }
  QString caret_text() const { return window_->listing()->current_line(); }

  // Scrolls first, because row_y counts from the top of the viewport and a row out of view could
  // not be hit. Half a line height down puts the click inside the row instead of on its border.
  void click_row(qsizetype row) {
    text()->center_row(row);
    const QPoint at(static_cast<int>(text()->column_x(3)), text()->row_y(row) + text()->line_height() / 2);
    QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, at);
  }
  // Uses the page and geometry of the moment, so the point has to be taken after any set_page; one
  // taken earlier stands for another time once the page has moved.
  QPoint point_at_seconds(double seconds) const {
    const TraceGeometry g = traces()->geometry_now();
    return QPoint(qRound(x_of_sample(g, traces()->page(), seconds * kRate)), g.traces.center().y());
  }
  // Both ends count as in view. On the first page, 0 to 2560, 20 s is sample 5120 and so is out of
  // view.
  bool in_view(double seconds) const {
    const auto& p = traces()->page();
    return seconds * kRate >= p.start && seconds * kRate <= p.start + p.width;
  }

  // Declared before window_ so that it is destroyed after it: the directory outlives the window
  // that shows a recording from it.
  test::TempDir dir_;
  std::filesystem::path path_;
  std::unique_ptr<ReviewWindow> window_;
};

using ReviewWindowTest = ReviewFixture;
using KeyboardReview = ReviewFixture;
using AccessibilityReview = ReviewFixture;

TEST_F(ReviewWindowTest, TitleLabelsAndFirstPage) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("24032501.RAW - Rachel Patel (RPATEL)"));
  // A page is its start and its width, both in samples: ten seconds from the beginning is {0,
  // 2560}.
  EXPECT_EQ(traces()->page(), (review::Page{0, 10 * kRate}));
  // Opened fitted: the 50 microvolt wave in a band of 100.
  EXPECT_EQ(traces()->spans().at(0), 100);
  EXPECT_EQ(window_->width_box()->currentText(), QStringLiteral("10 s"));
}

TEST_F(ReviewWindowTest, ListingLineMovesTracesAndCursor) {
  // Makes sure that the mark starts off the page; otherwise the in_view check after the click
  // would pass without any move.
  ASSERT_FALSE(in_view(20));
  click_row(row_with(QStringLiteral("eyes closed")));
  EXPECT_TRUE(in_view(20));
  ASSERT_TRUE(traces()->cursor());
  // Exact, because the cursor takes the time of the line, sample 5120, and not that of a pixel.
  EXPECT_DOUBLE_EQ(*traces()->cursor(), 20 * kRate);
  EXPECT_TRUE(window_->overview()->page() == traces()->page());
}

// The cursor stays where the click fell, while the caret goes to the line nearest in time: 20.4 s
// is 0.4 s from the mark and 4.6 s from the key.
TEST_F(ReviewWindowTest, TraceClickSelectsTheNearestListingLine) {
  traces()->set_page({15 * kRate, 10 * kRate});
  QTest::mouseClick(traces(), Qt::LeftButton, {}, point_at_seconds(20.4));
  EXPECT_TRUE(caret_text().contains(QStringLiteral("eyes closed"))) << caret_text().toStdString();
  ASSERT_TRUE(traces()->cursor());
  // A click lands on a whole pixel, so 0.05 s, about 13 samples, is allowed. A cursor that jumped
  // to the mark would be 0.4 s, about 102 samples, off and would fail.
  EXPECT_NEAR(*traces()->cursor(), 20.4 * kRate, kRate * 0.05);
  // Nearer to the key at 0:25 than to the mark.
  QTest::mouseClick(traces(), Qt::LeftButton, {}, point_at_seconds(24));
  // The time may stand with or without a leading blank, depending on how the listing pads it.
  EXPECT_TRUE(caret_text().startsWith(QStringLiteral(" 0:25")) || caret_text().startsWith(QStringLiteral("0:25")))
      << caret_text().toStdString();
}

// The colour across the listing's row `row`, right of any text.
QColor row_colour(ListingView* text, qsizetype row) {
  // Grabs the viewport and not the whole listing, since row_y is measured from the viewport's top.
  const QImage shot = text->viewport()->grab().toImage();
  return shot.pixelColor(shot.width() - 3, text->row_y(row) + text->line_height() / 2);
}

// With the focus on the traces the listing has no active caret to look at, so the band has to be
// checked by colour, in the chosen row and in the one after it.
TEST_F(ReviewWindowTest, TheChosenLineShowsWhileTheKeysStayOnTheTraces) {
  traces()->set_page({15 * kRate, 10 * kRate});
  traces()->setFocus();
  const QColor band = ListingView::band_colour(text()->palette());
  const QColor base = text()->palette().color(QPalette::Base);
  // With equal colours the comparisons below could not tell a chosen row from a plain one.
  ASSERT_NE(band, base);
  QTest::mouseClick(traces(), Qt::LeftButton, {}, point_at_seconds(20.4));
  const qsizetype eyes = row_with(QStringLiteral("eyes closed"));
  EXPECT_TRUE(traces()->hasFocus());
  EXPECT_EQ(row_colour(text(), eyes), band);
  EXPECT_EQ(row_colour(text(), eyes + 1), base);
  // Ctrl+Right: the band moves on with the chosen line.
  QTest::keyClick(traces(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(row_colour(text(), eyes), base);
  EXPECT_EQ(row_colour(text(), eyes + 1), band);
}

TEST_F(ReviewWindowTest, TheListingFollowsThePage) {
  // Lines at 0:05, 0:10, 0:20, 0:25, 0:40 and 0:59: a page from 30 s shows the one at 0:40.
  traces()->set_page({30 * kRate, 10 * kRate});
  EXPECT_TRUE(caret_text().contains(QStringLiteral("0:40"))) << caret_text().toStdString();
  EXPECT_FALSE(traces()->cursor());  // the page moved; nothing was chosen on it
  // A line chosen on the page stays chosen while the page moves within reach of it.
  click_row(row_with(QStringLiteral("eyes closed")));
  traces()->setFocus();
  QTest::keyClick(traces(), Qt::Key_Right);  // a tenth of the page on: 20 s still in view
  EXPECT_TRUE(caret_text().contains(QStringLiteral("eyes closed"))) << caret_text().toStdString();
  // A whole page on, 20 s has left the view, so the caret lets go of the chosen line and follows
  // the page again.
  QTest::keyClick(traces(), Qt::Key_PageDown);
  EXPECT_FALSE(caret_text().contains(QStringLiteral("eyes closed"))) << caret_text().toStdString();
}

TEST(ReviewOpening, AtATimeOnTheCommandLineTheListingIsThereToo) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW");
  RootWindow root;
  QString line;
  // No page starts at -1, so a step that did not run cannot be taken for a result.
  double start = -1;
  UiScript script;
  script.on(
      "review", [](QWidget* w) { return w->objectName() == QStringLiteral("review"); },
      [&](QWidget* w) {
        auto* review = qobject_cast<ReviewWindow*>(w);
        // The page is at the time at once; the line is chosen once the listing is read.
        start = review->traces()->page().start / kRate;
        // QTRY_VERIFY keeps handling events while it waits, which lets the reading finish; a plain
        // loop on reading() would block it.
        QTRY_VERIFY(!review->reading());
        line = review->listing()->current_line();
        review->close();
      });
  // Has to come before run_review, which does not return until the step above has closed the
  // window.
  script.start();
  std::ostringstream err;
  ReviewRequest request;
  request.file = path;
  request.at = 22.0;
  EXPECT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_DOUBLE_EQ(start, 22);
  // The mark at 0:20 is nearer to 22 s, by 2 s against 3, but it lies before the page. The line
  // chosen is the first one on the page.
  EXPECT_TRUE(line.contains(QStringLiteral("0:25"))) << line.toStdString();
}

TEST_F(KeyboardReview, PageWidthChoiceGivesThePagingKeysBack) {
  QTest::keyClick(window_.get(), Qt::Key_W, Qt::AltModifier);
  ASSERT_TRUE(window_->width_box()->hasFocus());
  QTest::keyClick(window_->width_box(), Qt::Key_Down);  // 10 s to 20 s
  EXPECT_DOUBLE_EQ(traces()->page().width / kRate, 20);
  // Choosing a width hands the focus to the traces, so that the next PageDown turns the page
  // instead of changing the width again.
  EXPECT_TRUE(traces()->hasFocus());
  // Sent to whatever holds the focus, not to traces() by name, so the test fails if the box has
  // kept the keys.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(traces()->page().start / kRate, 20);
  EXPECT_DOUBLE_EQ(traces()->page().width / kRate, 20);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  EXPECT_DOUBLE_EQ(traces()->page().width / kRate, 20);
  // End puts the page's end, not its start, at the end of the recording: 40 s to 60 s at this
  // width.
  EXPECT_DOUBLE_EQ((traces()->page().start + traces()->page().width) / kRate, 60);
}

TEST_F(ReviewWindowTest, DragPansAndDoesNotChooseATime) {
  traces()->set_page({20 * kRate, 10 * kRate});
  const QPoint from = point_at_seconds(25);
  // A tenth of the trace area's width, which is one second of this ten second page.
  const QPoint to = from + QPoint(traces()->geometry_now().traces.width() / 10, 0);
  QTest::mousePress(traces(), Qt::LeftButton, {}, from);
  QTest::mouseMove(traces(), from + QPoint(10, 0));
  QTest::mouseMove(traces(), to);
  QTest::mouseRelease(traces(), Qt::LeftButton, {}, to);
  // The time under the pointer moves along with it, so one second to the right turns a start of 20
  // s into 19 s. The tolerance takes up the rounding to pixels.
  EXPECT_NEAR(traces()->page().start, 19 * kRate, 0.05 * kRate);  // dragged right: earlier times
  // The release ends a drag, so it must not place a cursor as the release of a click does.
  EXPECT_FALSE(traces()->cursor());
}

TEST_F(ReviewWindowTest, OverviewClickMovesThePage) {
  OverviewStrip* strip = window_->overview();
  // The strip spans the whole minute, so its middle stands for 30 s whatever its width in pixels.
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() / 2, strip->height() / 2));
  // The click centres the page on its time, so the middle is compared and not the start, which
  // lies near 25 s.
  const double centre = traces()->page().start + traces()->page().width / 2;
  EXPECT_NEAR(centre / kRate, 30, 0.5);
  EXPECT_TRUE(strip->frame_rect().contains(QPointF(strip->width() / 2.0, strip->height() / 2.0)));
}

TEST_F(ReviewWindowTest, WheelScalesOneChannelOverItsLabelAndCtrlWheelZooms) {
  const TraceGeometry g = traces()->geometry_now();
  // Left of the curves and halfway down the first band, so the wheel acts on channel 0 alone.
  const QPointF label(g.area.left() + 10, g.traces.top() + g.band_height / 2);
  auto wheel = [&](QPointF at, int delta, Qt::KeyboardModifiers mods) {
    // An angle delta of 120 is one notch of an ordinary mouse wheel, in Qt's eighths of a degree;
    // its sign gives the direction.
    QWheelEvent event(at, traces()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(traces(), &event);
  };
  wheel(label, 120, Qt::NoModifier);
  // A span is the microvolts that fill one band, so halving it from 100 to 50 draws the curve
  // twice as tall.
  EXPECT_EQ(traces()->spans()[0], 50);   // larger traces
  EXPECT_EQ(traces()->spans()[1], 100);  // the other channel untouched
  wheel(point_at_seconds(5), 120, Qt::ControlModifier);
  EXPECT_EQ(traces()->page().width, 5 * kRate);
  wheel(point_at_seconds(5), -120, Qt::ControlModifier);
  EXPECT_EQ(traces()->page().width, 10 * kRate);
  // The box has to follow a width that was set by the wheel, not only lead it.
  EXPECT_EQ(window_->width_box()->currentText(), QStringLiteral("10 s"));
}

TEST_F(ReviewWindowTest, HoverShowsTheListingLineOfAnItem) {
  traces()->set_page({15 * kRate, 10 * kRate});
  QTest::mouseMove(traces(), point_at_seconds(20));
  EXPECT_TRUE(traces()->hover_text().contains(QStringLiteral("eyes closed"))) << traces()->hover_text().toStdString();
  // Midway between the mark at 20 s and the key at 25 s, too far from both, so the text of the
  // first hover has to be cleared.
  QTest::mouseMove(traces(), point_at_seconds(22.5));
  EXPECT_TRUE(traces()->hover_text().isEmpty());
}

TEST_F(ReviewWindowTest, PageWidthPresetsIncludeTheWhole) {
  QComboBox* box = window_->width_box();
  box->setFocus();
  // The keys go to the box itself, so it does not matter here that a choice moves the focus to the
  // traces.
  QTest::keyClick(box, Qt::Key_End);  // the last entry: the whole recording
  EXPECT_EQ(traces()->page(), (review::Page{0, 60 * kRate}));
  QTest::keyClick(box, Qt::Key_Home);
  EXPECT_EQ(traces()->page().width, 1 * kRate);
}

TEST_F(KeyboardReview, PagingAndAmplitudeKeys) {
  traces()->setFocus();
  // What the view must show after the key. Each step starts from the state the one before left, so
  // the rows cannot be reordered: PageUp goes from 11 s to 1 s only because Right came first. "]"
  // at 0 to 10 s would start at -5 s if widened about its middle, and is held at 0.
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    double start_seconds;
    double width_seconds;
    double span0;
  };
  // "[" and "]" keep the page's middle where it was: from 0..20 s back to 10 s wide about 10 s.
  const Step steps[] = {
      {Qt::Key_PageDown, {}, 10, 10, 100},   {Qt::Key_Right, {}, 11, 10, 100}, {Qt::Key_PageUp, {}, 1, 10, 100},
      {Qt::Key_End, {}, 50, 10, 100},        {Qt::Key_Home, {}, 0, 10, 100},   {Qt::Key_BracketRight, {}, 0, 20, 100},
      {Qt::Key_BracketLeft, {}, 5, 10, 100}, {Qt::Key_Plus, {}, 5, 10, 50},    {Qt::Key_Minus, {}, 5, 10, 100},
      {Qt::Key_Minus, {}, 5, 10, 200},       {Qt::Key_A, {}, 5, 10, 100},
  };
  // The key is printed with each failure, because all steps share the same three checks.
  for (const Step& s : steps) {
    QTest::keyClick(traces(), static_cast<Qt::Key>(s.key), s.mods);
    EXPECT_DOUBLE_EQ(traces()->page().start / kRate, s.start_seconds) << QKeySequence(s.key).toString().toStdString();
    EXPECT_DOUBLE_EQ(traces()->page().width / kRate, s.width_seconds) << QKeySequence(s.key).toString().toStdString();
    EXPECT_EQ(traces()->spans()[0], s.span0) << QKeySequence(s.key).toString().toStdString();
  }
  // Down chooses a channel; * and / change only its amplitude.
  QTest::keyClick(traces(), Qt::Key_Down);
  QTest::keyClick(traces(), Qt::Key_Down);
  // Index 1 is Cz, the second channel, which the description below names.
  EXPECT_EQ(traces()->current_channel(), 1);
  // The fit gave the flat channel the same sensitivity as the other: one for all.
  ASSERT_EQ(traces()->spans()[1], 100);
  QTest::keyClick(traces(), Qt::Key_Asterisk);
  EXPECT_EQ(traces()->spans()[1], 50);
  // Plus and minus change the shared sensitivity; the asterisk must leave the other channel at
  // 100.
  EXPECT_EQ(traces()->spans()[0], 100);
  // A channel scaled on its own is said to be.
  EXPECT_TRUE(traces()->accessibleDescription().contains(QStringLiteral("Cz at its own 50 µV")))
      << traces()->accessibleDescription().toStdString();
  QTest::keyClick(traces(), Qt::Key_Slash);
  EXPECT_EQ(traces()->spans()[1], 100);
  // Back at the shared 100, the channel no longer counts as scaled on its own, so the words go
  // from the description.
  EXPECT_FALSE(traces()->accessibleDescription().contains(QStringLiteral("its own")));
}

// Moving the caret by key has the same effect as a click on the line: the cursor jumps to its
// time, sample 6400 for the key and 5120 for the mark.
TEST_F(KeyboardReview, ArrowsInTheListingCarryTheCursor) {
  const qsizetype eyes = row_with(QStringLiteral("eyes closed"));
  click_row(eyes);
  QTest::keyClick(text(), Qt::Key_Down);  // the key at 0:25
  ASSERT_TRUE(traces()->cursor());
  EXPECT_DOUBLE_EQ(*traces()->cursor(), 25 * kRate);
  QTest::keyClick(text(), Qt::Key_Up);
  EXPECT_DOUBLE_EQ(*traces()->cursor(), 20 * kRate);
  // Return goes to the traces at that line.
  QTest::keyClick(text(), Qt::Key_Return);
  EXPECT_TRUE(traces()->hasFocus());
}

TEST_F(KeyboardReview, CtrlArrowsInTheTracesStepTheListing) {
  click_row(row_with(QStringLiteral("eyes closed")));
  // The click was made in the listing; Ctrl with an arrow has to step the lines while the focus is
  // on the traces, where the plain arrow pans the page.
  traces()->setFocus();
  QTest::keyClick(traces(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(caret_text().contains(QStringLiteral("0:25"))) << caret_text().toStdString();
  EXPECT_DOUBLE_EQ(*traces()->cursor(), 25 * kRate);
  QTest::keyClick(traces(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_TRUE(caret_text().contains(QStringLiteral("eyes closed")));
  // Return at the cursor selects its line again.
  QTest::keyClick(traces(), Qt::Key_Return);
  EXPECT_TRUE(caret_text().contains(QStringLiteral("eyes closed")));
}

TEST_F(KeyboardReview, TabReachesEveryPartAndEscapeCloses) {
  traces()->setFocus();
  QList<QWidget*> visited;
  // Stops when Tab comes round to a widget already seen; the limit of 40 ends the loop if it never
  // does.
  for (int i = 0; i < 40 && !visited.contains(QApplication::focusWidget()); ++i) {
    visited << QApplication::focusWidget();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_TRUE(visited.contains(window_->overview()));
  EXPECT_TRUE(visited.contains(text()));
  EXPECT_TRUE(visited.contains(window_->width_box()));
  // The listing's find works inside the window.
  text()->setFocus();
  QTest::keyClick(text(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(window_->listing()->find_bar()->field(), QStringLiteral("eyes"));
  QTest::keyClick(window_->listing()->find_bar()->field(), Qt::Key_Return);
  // Finding a word moves the caret to its line, and the cursor follows as it does for a click: the
  // mark is at 20 s.
  EXPECT_DOUBLE_EQ(*traces()->cursor(), 20 * kRate);

  // Created before the key press, since a spy counts only the signals sent after it is connected.
  QSignalSpy closed(window_.get(), &ReviewWindow::closed);
  traces()->setFocus();
  QTest::keyClick(traces(), Qt::Key_Escape);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(AccessibilityReview, NamesDescriptionsAndFocus) {
  EXPECT_EQ(traces()->accessibleName(), QStringLiteral("EEG traces"));
  EXPECT_TRUE(traces()->accessibleDescription().contains(QStringLiteral("2 channels (C3, Cz)")));
  EXPECT_TRUE(traces()->accessibleDescription().contains(QStringLiteral("showing 0:00 - 0:10 of 1:00")));
  EXPECT_FALSE(window_->overview()->accessibleName().isEmpty());
  EXPECT_TRUE(window_->overview()->accessibleDescription().contains(QStringLiteral("1 feedback periods")));
  // The events of the page are named, and only those.
  EXPECT_TRUE(
      traces()->accessibleDescription().contains(QStringLiteral("on the page: feedback starts at 0:05.00  10:00:05")))
      << traces()->accessibleDescription().toStdString();
  // The mark is at 20 s and the page ends at 10 s, so it must not be read out yet.
  EXPECT_FALSE(traces()->accessibleDescription().contains(QStringLiteral("eyes closed")));
  EXPECT_FALSE(window_->width_box()->accessibleName().isEmpty());
  EXPECT_EQ(traces()->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(window_->overview()->focusPolicy(), Qt::StrongFocus);

  click_row(row_with(QStringLiteral("eyes closed")));
  EXPECT_TRUE(traces()->accessibleDescription().contains(QStringLiteral("cursor at 0:20.00  10:00:20")))
      << traces()->accessibleDescription().toStdString();
  // Choosing the line has turned the page to 20 s, so the mark now counts among the events on the
  // page.
  EXPECT_TRUE(traces()->accessibleDescription().contains(QStringLiteral("mark at 0:20.00  10:00:20: eyes closed")))
      << traces()->accessibleDescription().toStdString();

  // The focus shows: the frame of the focused view differs from the unfocused one.
  text()->setFocus();
  // Taken while the listing has the focus; the second picture is taken after the focus has come
  // back.
  const QImage without = traces()->grab().toImage();
  traces()->setFocus();
  const QImage with = traces()->grab().toImage();
  // One pixel in from the left edge at half height, where the frame runs and no curve can change
  // the colour.
  EXPECT_NE(without.pixel(1, with.height() / 2), with.pixel(1, with.height() / 2));
}

TEST(ReviewSave, WritesEachFormatWithoutAWindow) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "r.RAW");
  RootWindow root;
  for (const char* name : {"page.png", "page.svg", "page.pdf"}) {
    std::ostringstream err;
    // In order: the recording, the start in seconds, the width in seconds and the file to write.
    // The page from 18 s to 23 s holds the mark at 20 s.
    ReviewRequest request{path, 18.0, 5.0, dir.path() / name};
    EXPECT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
    // A size well above a bare header shows that something was drawn and not just a file opened.
    EXPECT_GT(std::filesystem::file_size(dir.path() / name), 1000u) << name;
  }
  const QImage png(QString::fromStdString((dir.path() / "page.png").string()));
  EXPECT_EQ(png.size(), QSize(1600, 1000));
  std::ifstream svg(dir.path() / "page.svg");
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  // The words can be searched for because the SVG keeps text as text and not as outlines.
  EXPECT_NE(text.find("eyes closed"), std::string::npos);  // the mark and its listing line
  // Hidden widgets may remain; only a visible review window would mean that saving had opened one.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && w->objectName() == "review");
}

TEST(ReviewSave, FailuresNameTheFileAndCause) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "r.RAW");
  RootWindow root;
  struct Case {
    ReviewRequest request;
    const char* says;
  };
  // Each case spoils one field and leaves the others good, so the message can only come from that
  // one: the file type, the recording, the folder to write in, or no recording at all.
  const Case cases[] = {
      {{path, 0.0, 10.0, dir.path() / "page.bmp"}, "page.bmp: is not a .png, .svg or .pdf"},
      {{dir.path() / "none.RAW", 0.0, 10.0, dir.path() / "page.png"}, "none.RAW"},
      {{path, 0.0, 10.0, dir.path() / "no" / "such" / "page.png"}, "page.png: cannot be written"},
      {{std::nullopt, 0.0, 10.0, dir.path() / "page.png"}, "--save needs the recording"},
  };
  for (const Case& c : cases) {
    // A new stream for each case, so that a message from the one before cannot satisfy the search.
    std::ostringstream err;
    EXPECT_EQ(run_review(root, dir.path(), c.request, err), 1) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

TEST(ReviewSave, ADamagedChainIsShownAndSaidOnStandardError) {
  // Standard error is what the diagnostics window shows and logs.
  test::TempDir dir;
  // Kept in memory and not written at once, so that a link can be altered before the file exists.
  rawfile::BuiltRecording r = test::review_recording();
  const std::uint32_t block = r.data_blocks[0][3];
  // Overwrites the link in the fourth block of the first channel with the position of the second.
  // Followed blindly, the chain would run 1, 2, 3, 1 without end.
  r.poke_u32(block + 10, r.data_blocks[0][1]);
  const auto path = dir.path() / "r.RAW";
  ASSERT_TRUE(r.write(path));
  RootWindow root;
  std::ostringstream err;
  ReviewRequest request{path, 0.0, 5.0, dir.path() / "page.png"};
  // A damaged chain is a warning and not a failure: the page is still drawn and the code is 0.
  EXPECT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  // The whole text is compared, so a second warning or a repeated one would fail too.
  EXPECT_EQ(err.str(), "pravex: warning: " + path.string() + ": data block at byte " + std::to_string(block) +
                           " of channel 1 points back to the block at byte " + std::to_string(r.data_blocks[0][1]) +
                           ", already read: the chain ends there\n");
}

TEST(ReviewSave, ThePageSaysWhenGainAndFilterAndListsItsOwnLinesOnly) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "r.RAW");
  RootWindow root;
  std::ostringstream err;
  // 0:18 to 0:23: the mark at 0:20 is on the page; the setting at 0:10 and the key at 0:25 are not.
  ASSERT_EQ(run_review(root, dir.path(), ReviewRequest{path, 18.0, 5.0, dir.path() / "page.svg"}, err), 0) << err.str();
  std::ifstream svg(dir.path() / "page.svg");
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  // The recording starts at 10:00:00, so a page from 18 s is headed 10:00:18.
  for (const char* shown : {"2009-02-28 10:00:18", "unfiltered", "\u00b5V per band", "0:20.00"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  // 0:05 is the start of feedback, which lies before the page as well.
  for (const char* not_shown : {"0:25.00", "0:10.00", "0:05.00"})
    EXPECT_EQ(text.find(not_shown), std::string::npos) << not_shown;
}

// The number of pixels of `colour` in a saved page.
int pixels_of(const std::filesystem::path& png, QColor colour) {
  // An image that cannot be read has no width or height, so the count is then 0.
  const QImage image(QString::fromStdString(png.string()));
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
  // Only exact matches are counted; pixels blended at the edge of a line have another colour.
  return n;
}

TEST(ReviewSave, OneGainForAllAndTracesBeyondTheBandMarkedNotLost) {
  test::TempDir dir;
  // The review recording's channels, the second 400 µV off its middle.
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(10 * 3600).rate(256);
  for (int k = 0; k < 2; ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    // Half a microvolt per count: the offset of 800 below is 400 µV and the swing of 50 is 25 µV.
    header.SCALEFACTOR = 0.5;
    const auto ch = b.add_channel(header);
    std::vector<std::int16_t> samples(20 * 256);
    // A square wave, 16 samples up and 16 down, which repeats eight times a second at 256 samples
    // per second.
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>((k == 1 ? 800 : 0) + ((i / 16) % 2 == 0 ? 50 : -50));
    b.channel_samples(ch, samples, 256);
  }
  b.build().write(dir.path() / "off.RAW");
  RootWindow root;
  // Has to equal the colour in which the page marks a trace beyond its band, since pixels_of
  // compares exactly.
  const QColor off_scale(210, 30, 30);
  std::ostringstream err;
  // The last field is the gain in microvolts per band. At 100 the second channel, at 375 to 425
  // µV, lies outside its band for the whole page.
  ReviewRequest at_gain{dir.path() / "off.RAW", 0.0, 10.0, dir.path() / "g100.png", 100.0};
  ASSERT_EQ(run_review(root, dir.path(), at_gain, err), 0) << err.str();
  EXPECT_GT(pixels_of(dir.path() / "g100.png", off_scale), 100);  // along the second band's edge
  ReviewRequest wide{dir.path() / "off.RAW", 0.0, 10.0, dir.path() / "g2000.png", 2000.0};
  ASSERT_EQ(run_review(root, dir.path(), wide, err), 0) << err.str();
  // A band of 2000 µV reaches 1000 either way from its middle, so 425 µV fits and nothing is
  // marked.
  EXPECT_EQ(pixels_of(dir.path() / "g2000.png", off_scale), 0);
  // Without --gain one sensitivity is fitted for both channels, and the heading names it.
  ASSERT_EQ(run_review(root, dir.path(), ReviewRequest{dir.path() / "off.RAW", 0.0, 10.0, dir.path() / "fit.svg"}, err),
            0);
  std::ifstream svg(dir.path() / "fit.svg");
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\u00b5V per band"), std::string::npos);
  // No channel listed with a gain of its own, nor marked as scaled on its own ("Ch 1 *").
  EXPECT_EQ(text.find("Ch 1 "), std::string::npos);
  EXPECT_EQ(text.find("Ch 2 "), std::string::npos);
}

TEST(ReviewSave, AStartAfterTheEndIsRefused) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "r.RAW");
  RootWindow root;
  // Drawn into a file: standard error only.
  std::ostringstream err;
  // No width is given, so the default one applies; the start alone is reason to refuse.
  EXPECT_EQ(run_review(root, dir.path(), ReviewRequest{path, 99999.0, std::nullopt, dir.path() / "p.png"}, err), 1);
  EXPECT_NE(err.str().find("r.RAW: the page asked for starts at 99999 s"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("after the end of the recording at 1:00"), std::string::npos) << err.str();
  // The start is checked before anything is written, so a refusal leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "p.png"));
  // The last second still starts inside.
  err.str({});
  // Only the start has to lie inside: 59.5 s is accepted although just half a second of recording
  // follows.
  EXPECT_EQ(run_review(root, dir.path(), ReviewRequest{path, 59.5, std::nullopt, dir.path() / "p.png"}, err), 0)
      << err.str();
}

TEST(ReviewSave, SecondsOnTheCommandLine) {
  EXPECT_EQ(parse_seconds("12.5"), 12.5);
  EXPECT_EQ(parse_seconds("0"), 0.0);
  // The whole text has to be a finite number from zero up. "nan" and "inf" need refusing by name
  // or value, because the standard conversions accept both.
  for (const char* bad : {"", "-1", "1x", "nan", "inf", "x"}) EXPECT_FALSE(parse_seconds(bad)) << bad;
}

TEST(ViewerReview, ReviewButtonOpensTheRecordingBesideItsListing) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW");
  UiScript script;
  QString title;
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [](QWidget* w) {
        auto* v = qobject_cast<ViewerWindow*>(w);
        ASSERT_NE(v->review_button(), nullptr);
        QTest::mouseClick(v->review_button(), Qt::LeftButton);
      });
  script.on(
      "review", [](QWidget* w) { return w->objectName() == QStringLiteral("review"); },
      [&](QWidget* w) {
        title = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
        // Back in the viewer once the review's loop has ended.
        QTimer::singleShot(50, [] {
          for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("viewer"))
              click_button(top, QStringLiteral("Done"));
        });
      });
  script.start();
  // The text given to the viewer is one made-up line; the title checked below comes from the
  // recording named in the source.
  show_viewer(nullptr, " 0:01  Key F1\n", QStringLiteral("Actions"), ViewerSource{path, 0, {}},
              linked_viewer_services());
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(title, QStringLiteral("24032501.RAW - Rachel Patel (RPATEL)"));
}

TEST(ViewerReview, ReviewEegOpensAtTheViewersLine) {
  test::TempDir dir;
  const auto path = test::put_review_recording(dir.path() / "24032501.RAW");
  auto loaded = review::load_review(path);
  ASSERT_TRUE(loaded) << loaded.outcome.message();
  // The viewer gets the recording's real listing here, so that going to 0:20 finds the mark's line
  // and the review can find the same one.
  const std::string listing = loaded->listing.text;
  UiScript script;
  double cursor = -1;
  QString line;
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [](QWidget* w) {
        auto* v = qobject_cast<ViewerWindow*>(w);
        // Sets the viewer's current line; the button press that follows has to open the review
        // there and not at the beginning.
        ASSERT_TRUE(v->go_to_time(QStringLiteral("0:20")));
        // Tabbed to the button and pressed with Return, as a person at the keyboard does.
        v->review_button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(v->review_button(), Qt::Key_Return);
      });
  script.on(
      "review", [](QWidget* w) { return w->objectName() == QStringLiteral("review"); },
      [&](QWidget* w) {
        auto* review = qobject_cast<ReviewWindow*>(w);
        // The line is chosen only once the listing has been read, so line and cursor must not be
        // looked at earlier.
        QTRY_VERIFY(!review->reading());
        line = review->listing()->current_line();
        // Without a cursor this gives a small negative number, which cannot pass for 20.
        cursor = review->traces()->cursor().value_or(-1) / kRate;
        review->close();
        QTimer::singleShot(50, [] {
          for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("viewer"))
              click_button(top, QStringLiteral("Done"));
        });
      });
  script.start();
  show_viewer(nullptr, listing, QStringLiteral("Actions"), ViewerSource{path, 0, {}}, linked_viewer_services());
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("eyes closed"))) << line.toStdString();
  EXPECT_DOUBLE_EQ(cursor, 20);
}

}  // namespace
}  // namespace pravex::gui
