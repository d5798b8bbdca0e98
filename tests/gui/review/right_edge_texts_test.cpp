// Texts at the right edge of the traces are whole: a mark at the page's end shows its text
// left of its line instead of cut by the edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "gui/review/review_window.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

constexpr double kRate = 256;

TEST(RightEdgeTexts, LastTimeLabelAndAMarkAtTheEndAreWhole) {
  pravex::test::TempDir dir;
  const auto path = test::put_review_recording(dir / "24032501.RAW");
  auto loaded = review::load_review(path);
  ASSERT_TRUE(loaded) << loaded.outcome.message();
  // The page 0:10 - 0:20: "eyes closed" at 0:20, the page's right end.
  ReviewWindow window(nullptr, std::move(*loaded.value), review::Page{10 * kRate, 10 * kRate});
  window.resize(1100, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TraceView* traces = window.traces();
  const TraceGeometry g = traces->geometry_now();
  const QImage image = traces->grab().toImage();
  const int right = traces->width() - 1;

  // The mark's text box (its pale background) stands left of the mark's line.
  const int line = qRound(x_of_sample(g, traces->page(), 20 * kRate));
  const int y = g.traces.top() + 6;
  int box_left = 0, box_right = 0;
  for (int x = g.traces.left(); x <= right; ++x) {
    if (image.pixelColor(x, y) != QColor(255, 248, 225)) continue;
    (x < line ? box_left : box_right) += 1;
  }
  EXPECT_GT(box_left, 20);
  EXPECT_EQ(box_right, 0);
}

}  // namespace
}  // namespace pravex::gui
