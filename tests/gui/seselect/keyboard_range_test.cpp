// The range window without a mouse: arrows move the cross-hair, [ and ] set the limits
// there, Return takes the range (unless "Cancel" has the focus), Escape cancels; the
// chosen range is told as text beside the sliders.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QTest>

#include "../common/keyboard.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "range_fixture.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

class KeyboardRange : public ::testing::Test {
 protected:
  // 90 s at 256 samples per second.
  KeyboardRange() : path(test::put_range_recording(dir / "R.RAW", {})) {}

  SelectFileResult run(std::function<void(RangeWindow*)> act) {
    auto a = test::answer_range(std::move(act), 10000);
    const SelectFileResult result = SelectRawRange(&root, path, kRangeOnly, nullptr, 0);
    EXPECT_TRUE(a->answered());
    return result;
  }

  pravex::test::TempDir dir;
  fs::path path;
  RootWindow root;
};

TEST_F(KeyboardRange, ArrowsAndBracketsSetTheLimits) {
  double shown = 0;
  QString text;
  const auto result = run([&](RangeWindow* w) {
    shown = w->plot()->xAxis->range().size();
    for (int i = 0; i < 25; ++i) test::press(w, Qt::Key_Right);
    test::press(w, Qt::Key_BracketLeft);
    for (int i = 0; i < 25; ++i) test::press(w, Qt::Key_Right);
    test::press(w, Qt::Key_Left);
    test::press(w, Qt::Key_BracketRight);
    text = w->limits_label()->text();
    test::press(w, Qt::Key_Return);
  });
  ASSERT_TRUE(result.path);
  EXPECT_NEAR(static_cast<double>(result.start), shown * 25 / 100, 1.0);
  EXPECT_NEAR(static_cast<double>(result.end), shown * 49 / 100, 1.0);
  EXPECT_EQ(result.modified, 1);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Beginning "))) << text.toStdString();
}

// Home and End reach the ends of the view; the text gives each limit and the duration
// as the listing writes times.
TEST_F(KeyboardRange, LimitsShownAsTimes) {
  QString at_start, whole, half;
  const auto result = run([&](RangeWindow* w) {
    at_start = w->limits_label()->text();
    test::press(w, Qt::Key_End);
    test::press(w, Qt::Key_BracketRight);
    test::press(w, Qt::Key_Home);
    test::press(w, Qt::Key_BracketLeft);
    whole = w->limits_label()->text();
    for (int i = 0; i < 50; ++i) test::press(w, Qt::Key_Right);
    test::press(w, Qt::Key_BracketLeft);
    half = w->limits_label()->text();
    test::press(w, Qt::Key_Return);
  });
  EXPECT_EQ(at_start, QStringLiteral("Beginning 0:00.00   End 1:30.00   Duration 1:30.00"));
  EXPECT_EQ(whole, at_start);
  EXPECT_EQ(half, QStringLiteral("Beginning 0:45.00   End 1:30.00   Duration 0:45.00"));
  ASSERT_TRUE(result.path);
  EXPECT_EQ(result.end, 23040);
}

struct EndCase {
  const char* name;
  std::function<void(RangeWindow*)> act;
  bool taken;
};

TEST_F(KeyboardRange, ReturnEscapeAndTheFocusedButton) {
  const EndCase cases[] = {
      {"Return in the graph", [](RangeWindow* w) { test::press(w, Qt::Key_Return); }, true},
      {"Enter in the graph", [](RangeWindow* w) { test::press(w, Qt::Key_Enter); }, true},
      {"Escape", [](RangeWindow* w) { test::press(w, Qt::Key_Escape); }, false},
      {"Return on Cancel",
       [](RangeWindow* w) {
         EXPECT_TRUE(test::tab_to(w, w->cancel_button()));
         test::press(w, Qt::Key_Return);
       },
       false},
      {"Space on Cancel",
       [](RangeWindow* w) {
         EXPECT_TRUE(test::tab_to(w, w->cancel_button()));
         test::press(w, Qt::Key_Space);
       },
       false},
      {"Return on OK",
       [](RangeWindow* w) {
         EXPECT_TRUE(test::tab_to(w, w->ok_button()));
         test::press(w, Qt::Key_Return);
       },
       true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = run(c.act);
    EXPECT_EQ(result.path.has_value(), c.taken);
  }
}

// Tab reaches the graph, both sliders and both buttons; a slider moves by arrows.
TEST_F(KeyboardRange, SlidersReachedByTabMoveByArrows) {
  int width_after = -1;
  bool graph = false, start = false;
  run([&](RangeWindow* w) {
    graph = test::tab_to(w, w->plot());
    start = test::tab_to(w, w->start_slider());
    EXPECT_TRUE(test::tab_to(w, w->width_slider()));
    test::press(w, Qt::Key_Left);
    width_after = w->width_slider()->value();
    test::press(w, Qt::Key_Escape);
  });
  EXPECT_TRUE(graph);
  EXPECT_TRUE(start);
  EXPECT_LT(width_after, 100);
}

}  // namespace
}  // namespace pravex::gui
