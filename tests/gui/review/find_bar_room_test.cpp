// The listing's find bar open in the review: the splitter still moves the listing pane
// narrow, the field keeps room to type a search in, and in the viewer's own window the bar
// stays one row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <memory>

#include "gui/review/review_window.hpp"
#include "gui/viewer/find_bar.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

int usable_field_width(const QLineEdit* field) { return field->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 15; }

// Drags the splitter's handle by `dx` pixels with the mouse.
void drag_handle(QSplitter* split, int dx) {
  QSplitterHandle* handle = split->handle(1);
  const QPoint from = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 10; ++step) {
    QMouseEvent move(QEvent::MouseMove, from + QPoint(dx * step / 10, 0),
                     handle->mapToGlobal(from + QPoint(dx * step / 10, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
  }
  QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(dx, 0));
  QApplication::processEvents();
}

struct RoomCase {
  int window_width;
  int point_size;
};

class FindBarRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(FindBarRoom, TheSplitterMovesPastTheOpenFindBarAndTheFieldStaysUsable) {
  test::TempDir dir;
  auto loaded = review::load_review(test::put_review_recording(dir.path() / "24032501.RAW"));
  ASSERT_TRUE(loaded) << loaded.outcome.message();
  ReviewWindow window(nullptr, std::move(*loaded.value));
  QFont font = window.font();
  font.setPointSize(GetParam().point_size);
  window.setFont(font);
  window.resize(GetParam().window_width, 700);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  ListingView* text = window.listing()->text();
  text->setFocus();
  QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
  FindBar* bar = window.listing()->find_bar();
  ASSERT_TRUE(bar->isVisible());
  QTest::keyClicks(bar->field(), QStringLiteral("eyes"));

  auto* split = window.findChild<QSplitter*>(QStringLiteral("split"));
  ASSERT_NE(split, nullptr);
  const int total = split->sizes().at(0) + split->sizes().at(1);
  // Dragged far right: the traces take most of the window.
  drag_handle(split, total);
  EXPECT_LT(split->sizes().at(1), total * 3 / 10)
      << "the listing pane held at " << split->sizes().at(1) << " of " << total;
  EXPECT_GE(bar->field()->width(), usable_field_width(bar->field()));
  EXPECT_LE(bar->geometry().right(), window.listing()->width()) << "the bar runs past its pane";
  EXPECT_FALSE(bar->one_row());
  // Its buttons are whole and still work there.
  EXPECT_GE(bar->next_button()->width(), bar->next_button()->sizeHint().width());
  QTest::mouseClick(bar->next_button(), Qt::LeftButton);
  ASSERT_TRUE(window.traces()->cursor());

  // Dragged back wide, the bar is one row again.
  drag_handle(split, -total / 2);
  EXPECT_GE(bar->field()->width(), usable_field_width(bar->field()));
}

INSTANTIATE_TEST_SUITE_P(WidthsAndFonts, FindBarRoom,
                         ::testing::Values(RoomCase{1200, 9}, RoomCase{1024, 12}, RoomCase{1900, 16}));

TEST(FindBarRoom, OneRowInAViewersOwnWindow) {
  FindBar bar;
  bar.resize(900, bar.sizeHint().height());
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  EXPECT_TRUE(bar.one_row());
  EXPECT_EQ(bar.next_button()->mapTo(&bar, QPoint()).y() / 4, bar.field()->mapTo(&bar, QPoint()).y() / 4);
  bar.resize(260, bar.heightForWidth(260));
  QApplication::processEvents();
  EXPECT_FALSE(bar.one_row());
  EXPECT_GT(bar.next_button()->mapTo(&bar, QPoint()).y(), bar.field()->mapTo(&bar, QPoint()).y());
  EXPECT_GE(bar.field()->width(), usable_field_width(bar.field()));
}

}  // namespace
}  // namespace pravex::gui
