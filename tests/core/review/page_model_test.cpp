// Paging, zoom, amplitude steps and axis texts of the trace browser, without a window.
#include "review/page_model.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace pravex::review {
namespace {

const Timeline kTenMinutes{600 * 256, 256};

TEST(PageModel, PagesStayInsideTheRecording) {
  struct Case {
    const char* what;
    Timeline line;
    Page given;
    Page want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {
           Case{"inside", kTenMinutes, {2560, 2560}, {2560, 2560}},
           Case{"before the start", kTenMinutes, {-500, 2560}, {0, 2560}},
           Case{"past the end", kTenMinutes, {153000, 2560}, {153600 - 2560, 2560}},
           Case{"narrower than a second", kTenMinutes, {100, 10}, {100, 256}},
           Case{"wider than the whole", kTenMinutes, {100, 1e9}, {0, 153600}},
           Case{"short recording", Timeline{100, 256}, {0, 256}, {0, 100}},
           Case{"no length", Timeline{0, 256}, {5, 5}, {0, 1}},
           Case{"rate 0 (refused when loaded) divides safely", Timeline{2560, 0}, {0, 3}, {0, 256}},
           Case{"not a number", kTenMinutes, {nan, nan}, {0, 256}},
       })
    EXPECT_EQ(clamp_page(c.line, c.given), c.want) << c.what;
}

TEST(PageModel, PagingKeysMoveByPagesAndStopAtTheEnds) {
  Page page = first_page(kTenMinutes, 10);
  EXPECT_EQ(page, (Page{0, 2560}));
  page = turn_page(kTenMinutes, page, 1);
  EXPECT_EQ(page.start, 2560);
  page = turn_page(kTenMinutes, page, 0.1);
  EXPECT_EQ(page.start, 2816);
  page = turn_page(kTenMinutes, page, -5);
  EXPECT_EQ(page.start, 0);
  EXPECT_EQ(end_page(kTenMinutes, page).start, 153600 - 2560);
  EXPECT_EQ(home_page(kTenMinutes, end_page(kTenMinutes, page)).start, 0);
}

TEST(PageModel, ShowTimeMovesOnlyWhenOutOfView) {
  const Page page{2560, 2560};
  EXPECT_EQ(show_time(kTenMinutes, page, 3000), page);
  EXPECT_EQ(show_time(kTenMinutes, page, 5120), page);  // the right edge is in view
  EXPECT_EQ(show_time(kTenMinutes, page, 10000), (Page{10000 - 1280, 2560}));
  EXPECT_EQ(show_time(kTenMinutes, page, 100), (Page{0, 2560}));
}

TEST(PageModel, ZoomWalksThePresetsAndKeepsTheAnchor) {
  Page page = first_page(kTenMinutes, 10);
  page.start = 25600;
  // Wider: 20 s, with the anchor (the page's middle) where it was.
  const Page wider = zoom_page(kTenMinutes, page, 1, 25600 + 1280);
  EXPECT_EQ(wider, (Page{25600 + 1280 - 2560, 5120}));
  // Narrower from a width between presets goes to the lower preset first.
  const Page between{0, 7 * 256};
  EXPECT_EQ(zoom_page(kTenMinutes, between, -1, 0).width, 5 * 256);
  EXPECT_EQ(zoom_page(kTenMinutes, between, 1, 0).width, 10 * 256);
  // Past the widest preset (20 min) the whole recording; past 1 s nothing narrower.
  const Timeline hour{3600 * 256, 256};
  EXPECT_EQ(zoom_page(hour, first_page(hour, 1200), 1, 0), (Page{0, 3600 * 256}));
  EXPECT_EQ(zoom_page(hour, first_page(hour, 1), -3, 0).width, 256);
  // The whole of a ten-minute recording is narrower than the widest preset: clamped.
  EXPECT_EQ(zoom_page(kTenMinutes, first_page(kTenMinutes, 600), 1, 0), (Page{0, 153600}));
}

TEST(PageModel, WidthPresetKeepsTheCentre) {
  const Page page{25600, 2560};
  EXPECT_EQ(page_of_width(kTenMinutes, page, 1.0), (Page{25600 + 1280 - 128, 256}));
  EXPECT_EQ(page_of_width(kTenMinutes, page, std::nullopt), (Page{0, 153600}));
}

TEST(PageModel, AmplitudeStepsAndFit) {
  EXPECT_EQ(step_span(100, 1), 200);
  EXPECT_EQ(step_span(100, -1), 50);
  EXPECT_EQ(step_span(150, 1), 200);  // between steps: the step below, then up
  EXPECT_EQ(step_span(1, -3), kSmallestSpan);
  EXPECT_EQ(step_span(1e6, 2), kLargestSpan);
  EXPECT_EQ(step_span(0, 0), 100);  // a broken span starts again from a usual one

  EXPECT_EQ(fit_span(-30, 40, 100), 100);   // 2 x 40 = 80 -> 100
  EXPECT_EQ(fit_span(-120, 10, 100), 500);  // 240 -> 500
  EXPECT_EQ(fit_span(0.1, 0.2, 7), 1);
  EXPECT_EQ(fit_span(5, 5, 7), 7);  // flat: kept
  EXPECT_EQ(fit_span(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 7), 7);

  EXPECT_EQ(scale_bar_microvolts(100), 50);
  EXPECT_EQ(scale_bar_microvolts(500), 200);
  EXPECT_EQ(scale_bar_microvolts(1), 0.5);
}

TEST(PageModel, AxisTexts) {
  EXPECT_EQ(minutes_seconds(0), "0:00");
  EXPECT_EQ(minutes_seconds(59.999), "0:59");
  EXPECT_EQ(minutes_seconds(727.5), "12:07");
  EXPECT_EQ(minutes_seconds(727.5, true), "12:07.50");
  EXPECT_EQ(minutes_seconds(3 * 3600), "180:00");
  EXPECT_EQ(minutes_seconds(-4), "0:00");
  EXPECT_EQ(clock_time(10 * 3600, 125.7), "10:02:05");
  EXPECT_EQ(clock_time(86399, 2), "00:00:01");  // past midnight

  EXPECT_EQ(tick_seconds(10, 1000, 80), 1);
  EXPECT_EQ(tick_seconds(600, 1000, 80), 60);
  EXPECT_EQ(tick_seconds(2400, 1000, 80), 300);
  EXPECT_EQ(tick_seconds(1, 1000, 80), 0.1);
  EXPECT_EQ(tick_seconds(0, 1000, 80), 1);
}

}  // namespace
}  // namespace pravex::review
