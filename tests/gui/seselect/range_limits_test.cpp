// The chosen stretch shows over dense traces: the beginning and the end are drawn as lines
// above them, where the clicks put them.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>

#include "../clients/modal_answer.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "range_fixture.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

// How far a colour is from the limit lines' DarkOrange3.
int distance_from_limit(QColor c) {
  return std::abs(c.red() - 0xcd) + std::abs(c.green() - 0x66) + std::abs(c.blue() - 0x00);
}

TEST(RangeLimits, LinesOverTheTracesFollowTheClicks) {
  pravex::test::TempDir dir;
  test::RangeRecordingPlan plan;
  plan.lengths = {23040, 23040, 23040};
  plan.amplitude = 3000;  // traces filling their bands, as a noisy recording's do
  const auto path = test::put_range_recording(dir / "R.RAW", plan);
  RootWindow root;
  double begin = -1, end = -1;
  int begin_distance = 999, end_distance = 999;
  auto range = test::answer_range([&](RangeWindow* w) {
    test::click_at(w->plot(), Qt::LeftButton, test::at_sample(w, 2560));
    test::click_at(w->plot(), Qt::RightButton, test::at_sample(w, 12800));
    begin = w->begin_line()->start->coords().x();
    end = w->end_line()->start->coords().x();
    const QImage image = w->plot()->toPixmap().toImage();
    // Halfway up the first band, where a trace is drawn too.
    const int y = qRound(w->plot()->yAxis->coordToPixel(w->bands().total_height / 6));
    for (int dx = -1; dx <= 1; ++dx) {
      begin_distance =
          std::min(begin_distance, distance_from_limit(image.pixelColor(qRound(w->pixel_of(2560)) + dx, y)));
      end_distance = std::min(end_distance, distance_from_limit(image.pixelColor(qRound(w->pixel_of(12800)) + dx, y)));
    }
    w->cancel_button()->click();
  });
  SelectRawRange(&root, path, kRangeWithTraces, nullptr, 0);
  ASSERT_TRUE(range->answered());
  EXPECT_NEAR(begin, 2560, 64);
  EXPECT_NEAR(end, 12800, 64);
  EXPECT_LT(begin_distance, 60);
  EXPECT_LT(end_distance, 60);
}

}  // namespace
}  // namespace pravex::gui
