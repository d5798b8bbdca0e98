// The report's session chart is the chart window's drawing: spans not judged yet are
// hatched on the page as they are on screen.
#include "gui/report/report_charts.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <cmath>

#include "common/bytes.hpp"
#include "gui/common/artifact_brush.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::gui::report {
namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;

// Two minutes of feedback with a "movement artifact" mark at 1:00.
session::Session moved_session() {
  // Two minutes at 256 samples a second make 256 * 120 = 30720 samples, all zero, so the trace
  // itself is flat. Feedback runs from position 256 (0:01) to 119 * 256 (1:59), which puts the
  // mark at 60 * 256 inside the feedback time.
  rawfile::RecordingBuilder b;
  b.rate(256).date(2024, 3, 1).time_of_day(36000).client("AB123", "Ann Brown");
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 120, 0), 8192);
  b.number_record(rawfile::make_code(ActionGroup::event, ActionKind::feedback_start, 0), 256, 0);
  b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), 60 * 256, "movement artifact");
  b.number_record(rawfile::make_code(ActionGroup::event, ActionKind::feedback_pause, 0), 119 * 256, 0);
  const auto built = b.build();
  auto s = session::read_session(common::as_bytes(built.bytes), "moved.RAW");
  EXPECT_TRUE(s) << s.outcome.message();
  return *s;
}

// Pixels of the page in the suggestions' hue (as the page shows it over white).
int suggestion_pixels(const ReportCharts& charts) {
  QImage page(960, 540, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read below.
    QCPPainter painter(&page);
    draw_chart(painter, pravex::report::Chart{pravex::report::ChartKind::session, 0, {}}, charts, QRectF(page.rect()));
  }
  // This span is not drawn. It shares its cause, its source and its unset third member with the
  // suggestion in the test, so the brush gives the hue to look for.
  const artifacts::ArtifactSpan suggestion{0, 1, std::nullopt, artifacts::Cause::logged, artifacts::Source::automatic,
                                           0, {}};
  const QColor hue = artifact_brush(suggestion).color();
  const double a = hue.alphaF();
  // Blends one colour component with the white page: at an alpha of 0.4, a component of 200 comes
  // out as 200 * 0.4 + 255 * 0.6 = 233.
  const auto over_white = [a](int v) { return v * a + 255 * (1 - a); };
  int n = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      // All three components must be within 12 of the blended hue, which leaves room for rounding
      // and smoothed edges.
      if (std::abs(c.red() - over_white(hue.red())) < 12 && std::abs(c.green() - over_white(hue.green())) < 12 &&
          std::abs(c.blue() - over_white(hue.blue())) < 12)
        ++n;
    }
  return n;
}

TEST(ReportCharts, TheSessionChartHatchesTheSpansNotJudgedYet) {
  const session::Session session = moved_session();
  // Two seconds around the mark at 1:00, within the feedback time of the session.
  const std::vector<artifacts::ArtifactSpan> suggestions = {{artifacts::ticks_of(59), artifacts::ticks_of(61),
                                                             std::nullopt, artifacts::Cause::logged,
                                                             artifacts::Source::automatic, 0, "movement artifact"}};
  // The two sets differ in their last member alone, so matching pixels can only come from the
  // suggestions. The zero expected without them also shows that nothing else on the chart has this
  // hue.
  ReportCharts with{&session, std::nullopt, nullptr, nullptr, nullptr, {}, &suggestions};
  ReportCharts without{&session, std::nullopt, nullptr, nullptr, nullptr, {}, nullptr};
  EXPECT_GT(suggestion_pixels(with), 50);
  EXPECT_EQ(suggestion_pixels(without), 0);
}

}  // namespace
}  // namespace pravex::gui::report
