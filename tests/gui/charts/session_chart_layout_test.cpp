// The session chart as a person reads it: flags and numbers that never cover one another
// (at a large font and in a narrow window too, and in a saved picture), the percent above
// threshold per minute and the artifacts left out of the band figures.

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QTest>

#include "gui/charts/chart_labels.hpp"
#include "gui/charts/chart_style.hpp"
#include "gui/charts/session_chart.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::charts {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;

// Four minutes: four short feedback periods in the first 20 s, whose numbers would touch,
// and one from 2:00 to the end; marks crowded in the first minute and one at the very end.
const std::vector<std::pair<double, const char*>> kMarks = {{20, "repositioned electrode"},
                                                            {22, "good focus"},
                                                            {23, "headache"},
                                                            {25, "eyes closed"},
                                                            {26, "eyes open"},
                                                            {28, "talking"},
                                                            {31, "movement"},
                                                            {33, "yawn"},
                                                            {236, "end of session remark"}};

session::Session crowded() {
  rawfile::RecordingBuilder b;
  b.rate(256).date(2024, 3, 1).time_of_day(36000).client("AB123", "Ann Brown");
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 240, 0), 8192);
  const auto event = [&](ActionKind kind, double s) {
    b.number_record(rawfile::make_code(ActionGroup::event, kind, 0), static_cast<std::uint32_t>(s * 256), 0);
  };
  for (double s : {5.0, 9.0, 13.0, 17.0}) {  // four periods of 3 s each, 1 s apart
    event(ActionKind::feedback_start, s);
    event(ActionKind::feedback_pause, s + 3);
  }
  event(ActionKind::feedback_start, 120);
  for (const auto& [s, text] : kMarks)
    b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), static_cast<std::uint32_t>(s * 256),
                  text);
  b.double_record(rawfile::make_code(ActionGroup::threshold, ActionKind::set, 0), 5 * 256, 8.0);
  const auto built = b.build();
  auto s = session::read_session(common::as_bytes(built.bytes), "crowded.RAW");
  EXPECT_TRUE(s) << s.outcome.message();
  return *s;
}

QRectF box_of(const QCPItemText* item) { return {item->topLeft->pixelPosition(), item->bottomRight->pixelPosition()}; }

std::vector<const QCPItemText*> drawn(const ChartLabels& labels) {
  std::vector<const QCPItemText*> out;
  for (const QCPItemText* item : labels.items())
    if (item->visible()) out.push_back(item);
  return out;
}

// How many labels the drawn ones stand for, their own and their "+n" or "first–last".
std::size_t counted(const ChartLabels& labels) {
  std::size_t n = 0;
  for (const QCPItemText* item : drawn(labels)) {
    const QString text = item->text();
    const auto plus = text.lastIndexOf(QStringLiteral(" +"));
    const QStringList span = text.split(QChar(0x2013));
    if (span.size() == 2)
      n += span[1].toULongLong() - span[0].toULongLong() + 1;
    else
      n += 1 + (plus < 0 ? 0 : text.mid(plus + 2).toULongLong());
  }
  return n;
}

// No drawn flag or number covers another, each lies inside `area`, and every label is
// drawn or counted.
void expect_apart(const SessionChart& chart, QRectF area, const std::string& where) {
  std::vector<const QCPItemText*> all = drawn(chart.flags());
  const auto numbers = drawn(chart.period_numbers());
  all.insert(all.end(), numbers.begin(), numbers.end());
  for (std::size_t a = 0; a < all.size(); ++a) {
    EXPECT_TRUE(area.contains(box_of(all[a]))) << where << ": " << all[a]->text().toStdString() << " outside";
    for (std::size_t b = a + 1; b < all.size(); ++b)
      EXPECT_FALSE(box_of(all[a]).intersects(box_of(all[b])))
          << where << ": " << all[a]->text().toStdString() << " covers " << all[b]->text().toStdString();
  }
  EXPECT_EQ(counted(chart.flags()), kMarks.size()) << where;
  EXPECT_EQ(counted(chart.period_numbers()), 5u) << where;
}

TEST(SessionChartLabels, NoneCoversAnotherAtAnyFontOrWidth) {
  const QFont normal = QApplication::font();
  for (const int points : {0, 16})
    for (const int width : {1200, 640}) {
      QFont font = normal;
      if (points != 0) font.setPointSize(points);
      QApplication::setFont(font);
      SessionChart chart(nullptr, crowded());
      chart.resize(width, 600);
      chart.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
      chart.plot()->replot();
      const std::string where = std::to_string(points) + " pt, " + std::to_string(width) + " px";
      expect_apart(chart, chart.plot()->axisRect()->rect(), where);
      // The data stay below the labels: the reward axis's top value (at least 4) and the
      // threshold (8, its axis reaching 9) are drawn under the lowest label.
      double lowest = 0;
      for (const ChartLabels* labels : {&chart.flags(), &chart.period_numbers()})
        for (const QCPItemText* item : drawn(*labels)) lowest = std::max(lowest, box_of(item).bottom());
      EXPECT_GT(chart.plot()->yAxis->coordToPixel(4), lowest) << where;
      EXPECT_GT(chart.plot()->yAxis2->coordToPixel(9), lowest) << where;
      // The flag of the mark at the very end ends inside the plot, moved left of its line.
      const QCPItemText* last = chart.flags().items().back();
      EXPECT_TRUE(last->visible()) << where;
      EXPECT_LE(box_of(last).right(), chart.plot()->axisRect()->rect().right() + 1) << where;
      if (points == 16 && width == 640) {
        // Crowded here: some flag stands for others, and hovering it names them all in full.
        const auto counting =
            std::find_if(chart.flags().items().begin(), chart.flags().items().end(),
                         [](const QCPItemText* t) { return t->visible() && t->text().contains(" +"); });
        ASSERT_NE(counting, chart.flags().items().end()) << where;
        const QString hover = chart.hover_text(box_of(*counting).center());
        EXPECT_TRUE(hover.contains("mark at 0:33: yawn")) << hover.toStdString();
        EXPECT_GE(hover.count("mark at"), 2) << hover.toStdString();
        // Periods too close for their numbers are told as a span, and named in full on hover.
        const auto span =
            std::find_if(chart.period_numbers().items().begin(), chart.period_numbers().items().end(),
                         [](const QCPItemText* t) { return t->visible() && t->text().contains(QChar(0x2013)); });
        ASSERT_NE(span, chart.period_numbers().items().end()) << where;
        const QString periods = chart.hover_text(box_of(*span).center());
        EXPECT_TRUE(periods.startsWith("feedback period 1 (0:05 to 0:08); feedback period 2 (0:09 to 0:12)"))
            << periods.toStdString();
      }
    }
  QApplication::setFont(normal);
}

// A picture is laid out for its own size, not the window's: a flag at the end is not cut
// at the picture's edge.
TEST(SessionChartLabels, ASavedPictureIsLaidOutForItsOwnSize) {
  test::TempDir dir;
  SessionChart chart(nullptr, crowded());
  chart.resize(500, 400);
  chart.show();
  chart.plot()->replot();
  const int on_screen = chart.plot()->axisRect()->rect().width();
  ASSERT_LT(on_screen, 800);
  ASSERT_FALSE(save_chart(chart.plot(), dir / "c.svg", 1200, 700));
  // Right after saving, the labels stand where the picture has them.
  EXPECT_GT(chart.plot()->axisRect()->rect().width(), 800);
  expect_apart(chart, chart.plot()->axisRect()->rect(), "saved");
  EXPECT_NE(test::read_bytes(dir / "c.svg").find("end of session remark"), std::string::npos);
  chart.plot()->replot();
  EXPECT_EQ(chart.plot()->axisRect()->rect().width(), on_screen);
}

TEST(SessionChartLabels, PeriodNumbersAreDarkAndOpaque) {
  SessionChart chart(nullptr, crowded());
  for (const QCPItemText* number : chart.period_numbers().items()) {
    EXPECT_EQ(number->color().alpha(), 255);
    EXPECT_LT(number->color().lightness(), 110);
  }
}

analysis::BrainFigures brain_with_artifacts() {
  analysis::BrainFigures brain;
  analysis::StreamFigures s;
  s.stream = 0;
  s.site = "C4-A2";
  s.low = 12;
  s.high = 15;
  s.mean_amplitude = 6;
  s.percent_above = 50;
  s.amplitude_by_minute = {5.0, 6.0, 7.0, 6.5};
  s.percent_above_by_minute = {10.0, std::nullopt, 80.0, 55.0};
  brain.streams = {s};
  using artifacts::ticks_of;
  brain.excluded = {
      {ticks_of(40), ticks_of(50), std::nullopt, artifacts::Cause::marked, artifacts::Source::manual, 0, {}},
      {ticks_of(125), ticks_of(130), 1, artifacts::Cause::amplitude, artifacts::Source::automatic, 100, {}}};
  return brain;
}

TEST(SessionChartBrain, PercentAboveAsThinBarsInAStripBelow) {
  SessionChart chart(nullptr, crowded(), brain_with_artifacts());
  chart.show();
  QCustomPlot* p = chart.plot();
  p->replot();
  QCPAxisRect* strip = chart.percent_strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->axis(QCPAxis::atLeft)->label(), kPercentAboveAxisTitle);
  EXPECT_EQ(strip->axis(QCPAxis::atLeft)->range(), QCPRange(0, 100));
  EXPECT_EQ(strip->axis(QCPAxis::atBottom)->range(), p->xAxis->range());
  // Below the chart, with the same left and right edges, so a minute lies above its bar.
  EXPECT_GT(strip->rect().top(), p->axisRect()->rect().bottom());
  EXPECT_EQ(strip->rect().left(), p->axisRect()->rect().left());
  EXPECT_EQ(strip->rect().right(), p->axisRect()->rect().right());
  ASSERT_EQ(strip->plottables().size(), 1);
  auto* bars = qobject_cast<QCPBars*>(strip->plottables().front());
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->data()->size(), 3);  // the minute without a judged window has no bar
  EXPECT_DOUBLE_EQ(bars->data()->at(1)->value, 80);
  EXPECT_NEAR(bars->data()->at(1)->key, 2.5, 0.45);
  EXPECT_LT(bars->width(), 0.85);  // thinner than the reward bars
  const QString hover = chart.hover_text({p->xAxis->coordToPixel(2.5), strip->rect().center().y() * 1.0});
  EXPECT_TRUE(hover.contains("above threshold (0): 80 %")) << hover.toStdString();

  SessionChart plain(nullptr, crowded());
  EXPECT_EQ(plain.percent_strip(), nullptr);
}

TEST(SessionChartBrain, ArtifactsLeftOutAreHatchedAsInTheReview) {
  using artifacts::ticks_of;
  const artifacts::ArtifactSpan logged{
      ticks_of(179),      ticks_of(181), std::nullopt, artifacts::Cause::logged, artifacts::Source::automatic, 0,
      "movement artifact"};
  SessionChart chart(nullptr, crowded(), brain_with_artifacts(), {logged});
  chart.show();
  QCustomPlot* p = chart.plot();
  p->replot();
  std::vector<QCPItemRect*> hatches;
  for (int i = 0; i < p->itemCount(); ++i)
    if (auto* r = qobject_cast<QCPItemRect*>(p->item(i)); r && r->objectName() == "artifact") hatches.push_back(r);
  ASSERT_EQ(hatches.size(), 6u);                                 // each span over the chart and over the strip
  EXPECT_EQ(hatches[0]->brush().style(), Qt::BDiagPattern);      // a clinician's span
  EXPECT_EQ(hatches[2]->brush().style(), Qt::DiagCrossPattern);  // a detected one
  EXPECT_EQ(hatches[1]->clipAxisRect(), chart.percent_strip());
  EXPECT_DOUBLE_EQ(hatches[0]->topLeft->coords().x(), 40.0 / 60);
  EXPECT_DOUBLE_EQ(hatches[0]->bottomRight->coords().x(), 50.0 / 60);
  const double y = p->yAxis->coordToPixel(0.5);
  const QString at = chart.hover_text({p->xAxis->coordToPixel(45.0 / 60), y});
  EXPECT_TRUE(at.contains("artifact 0:40 to 0:50 (all channels, marked) left out of the band figures"))
      << at.toStdString();
  const QString detected = chart.hover_text({p->xAxis->coordToPixel(127.0 / 60), y});
  EXPECT_TRUE(detected.contains("artifact 2:05 to 2:10 (channel 2, amplitude)")) << detected.toStdString();
  EXPECT_FALSE(chart.hover_text({p->xAxis->coordToPixel(1.5), y}).contains("artifact"));
  const QString suggested = chart.hover_text({p->xAxis->coordToPixel(3), y});
  EXPECT_TRUE(
      suggested.contains("suggested artifact 2:59 to 3:01 (all channels, logged), not judged yet: kept in "
                         "the figures"))
      << suggested.toStdString();
  EXPECT_EQ(hatches[5]->brush().style(), Qt::DiagCrossPattern);
  EXPECT_TRUE(p->accessibleDescription().contains(
      "Hatched: 2 spans left out of the band figures as artifacts; 1 span suggested, kept in the figures until judged"))
      << p->accessibleDescription().toStdString();
}

}  // namespace
}  // namespace pravex::gui::charts
