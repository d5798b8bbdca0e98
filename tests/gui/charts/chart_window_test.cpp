// What both charts' windows share, as a person meets it: the title names the recording as
// it is spelled on disk, the tooltip comes in lines, a PDF is an A4 page with a title, and
// a screen reader reads the chart's title, figures and the cursor's values as text.

#include "gui/charts/chart_window.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "gui/charts/chart_commands.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/ui_script.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::charts {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;

// Two minutes of feedback with rewards, two streams' thresholds and a mark.
rawfile::RecordingBuilder two_minutes() {
  rawfile::RecordingBuilder b;
  b.rate(256).date(2024, 3, 1).time_of_day(36000).client("AB123", "Ann Brown");
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 120, 0), 8192);
  b.number_record(rawfile::make_code(ActionGroup::event, ActionKind::feedback_start, 0), 256, 0);
  for (double s : {15.0, 20.0, 70.0})
    b.number_record(rawfile::make_code(ActionGroup::event, ActionKind::reward, 0), static_cast<std::uint32_t>(s * 256),
                    0);
  b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), 30 * 256, "Eyes closed");
  for (unsigned stream : {0u, 2u})
    b.double_record(rawfile::make_code(ActionGroup::threshold, ActionKind::set, stream), 5 * 256, 10.0 + stream);
  return b;
}

session::Session session_of(const rawfile::RecordingBuilder& b) {
  const auto built = b.build();
  auto s = session::read_session(common::as_bytes(built.bytes), "two.RAW");
  EXPECT_TRUE(s) << s.outcome.message();
  return *s;
}

TEST(ChartWindowTitle, NamesTheRecordingAsSpelledOnDisk) {
  test::TempDir dir;
  fs::create_directories(dir / "TNGUYEN" / "AT");
  ASSERT_TRUE(two_minutes().write(dir / "TNGUYEN" / "AT" / "24030101.RAW"));
  UiScript script;
  QString title;
  script.on(
      "session chart", [](QWidget* w) { return qobject_cast<SessionChart*>(w) != nullptr; },
      [&](QWidget* w) {
        title = w->windowTitle();
        QTest::keyClick(qobject_cast<SessionChart*>(w)->plot(), Qt::Key_Escape);
      });
  script.start();
  show_session_chart(nullptr, dir / "tnguyen" / "at" / "24030101.raw");  // as a user may type it
  EXPECT_TRUE(script.wait()) << script.failure().toStdString();
  EXPECT_TRUE(title.endsWith(QDir::toNativeSeparators("/TNGUYEN/AT/24030101.RAW"))) << title.toStdString();
  // A path that is not there is shown as given.
  EXPECT_EQ(path_as_found(dir / "none" / "x.RAW"), QDir::toNativeSeparators(to_qstring(dir / "none" / "x.RAW")));
}

// The command line's --artifacts choice under the session chart, by keyboard: the chart is
// made again with those spans left out and says what it left out.
TEST(ChartWindowArtifacts, TheChoiceRemakesTheChartAndSaysWhatItLeavesOut) {
  test::TempDir dir;
  fs::create_directories(dir / "AB123" / "AT");
  ASSERT_TRUE(two_minutes().write(dir / "AB123" / "AT" / "24030101.RAW"));  // a flat channel
  UiScript script;
  QString first, second;
  const auto is_chart = [](QWidget* w) { return qobject_cast<SessionChart*>(w) != nullptr; };
  script.on("session chart", is_chart, [&](QWidget* w) {
    first = w->findChild<QLabel*>(QStringLiteral("artifact_statement"))->text();
    auto* box = w->findChild<QComboBox*>(QStringLiteral("artifact_choice"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);  // stored -> detected
  });
  script.on("the chart made again", is_chart, [&](QWidget* w) {
    second = w->findChild<QLabel*>(QStringLiteral("artifact_statement"))->text();
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("artifact_choice"))->currentText(), "Artifacts: detected");
    EXPECT_FALSE(qobject_cast<SessionChart*>(w)->brain()->excluded.empty());
    QTest::keyClick(qobject_cast<SessionChart*>(w)->plot(), Qt::Key_Escape);
  });
  script.start();
  show_session_chart(nullptr, dir / "AB123" / "AT" / "24030101.RAW");
  EXPECT_TRUE(script.wait()) << script.failure().toStdString();
  EXPECT_EQ(first, "Artifacts (stored): nothing excluded");
  EXPECT_EQ(second, "Artifacts (detected): excluded 120.00 s of 120.00 s (100.0 %), 1 span");
}

TEST(ChartWindowTooltip, ComesInLinesOfAReadableWidth) {
  SessionChart chart(nullptr, session_of(two_minutes()));
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  QCustomPlot* p = chart.plot();
  p->replot();
  const QPoint at(static_cast<int>(p->xAxis->coordToPixel(0.55)), static_cast<int>(p->yAxis->coordToPixel(0.5)));
  QTest::mouseMove(p, at);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(p, &move);
  ASSERT_TRUE(QToolTip::isVisible());
  const QStringList lines = QToolTip::text().split('\n');
  EXPECT_GE(lines.size(), 4) << QToolTip::text().toStdString();  // the minute, rewards, two thresholds, ...
  for (const QString& line : lines) EXPECT_LE(line.size(), 64) << line.toStdString();
  EXPECT_TRUE(lines.front().endsWith("(minute 1)")) << lines.front().toStdString();
  QToolTip::hideText();

  // A long part is wrapped at spaces, its later lines indented; short parts stay whole.
  EXPECT_EQ(tooltip_lines("a b; " + QString(30, 'x') + " " + QString(30, 'y') + " z", 40),
            "a b\n" + QString(30, 'x') + "\n  " + QString(30, 'y') + " z");
}

TEST(ChartWindowPdf, AnA4PageWithTheChartsTitle) {
  test::TempDir dir;
  SessionChart chart(nullptr, session_of(two_minutes()));
  ASSERT_FALSE(save_chart(chart.plot(), dir / "s.pdf"));
  const auto info = test::run_command("pdfinfo " + test::shell_quote((dir / "s.pdf").string()));
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("842 x 595"), std::string::npos) << info.out;  // landscape
  const auto title = info.out.find("Title:");
  ASSERT_NE(title, std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Session chart: AB123 (Ann Brown), 2024-03-01 10:00:00\n", title), std::string::npos)
      << info.out;
  const auto text = test::run_command("pdftotext " + test::shell_quote((dir / "s.pdf").string()) + " -");
  EXPECT_NE(text.out.find("Eyes closed"), std::string::npos) << text.out;
}

QString all_text(QAccessibleInterface* a) { return a->textInterface()->text(0, a->textInterface()->characterCount()); }

// The frame alone, as any chart uses it: three items on a plot with a name and description.
class ThreeItems : public ChartWindow {
 public:
  ThreeItems() : ChartWindow(nullptr) {
    plot()->setAccessibleName(QStringLiteral("Three items"));
    plot()->setAccessibleDescription(QStringLiteral("Points: one per item."));
    finish(QStringLiteral("Use the arrow keys."));
  }
  QString hover_text(QPointF) const override { return {}; }

 protected:
  int item_count() const override { return 3; }
  QString item_text(int index) const override { return QStringLiteral("item %1 of 3").arg(index + 1); }
  double item_x(int index) const override { return index + 1; }
};

TEST(ChartWindowAccessibility, TitleFiguresAndValuesAreText) {
  SessionChart session(nullptr, session_of(two_minutes()));
  ThreeItems frame;
  for (ChartWindow* chart : {static_cast<ChartWindow*>(&session), static_cast<ChartWindow*>(&frame)}) {
    chart->show();
    chart->plot()->setFocus();
    QAccessibleInterface* plot = QAccessible::queryAccessibleInterface(chart->plot());
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->textInterface(), nullptr);
    EXPECT_EQ(plot->role(), QAccessible::Chart);
    EXPECT_EQ(plot->text(QAccessible::Name), chart->plot()->accessibleName());
    EXPECT_FALSE(plot->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(plot->state().readOnly);
    QTest::keyClick(chart->plot(), Qt::Key_End);
    // The values under the cursor are part of the chart's text, and the read-out's name.
    const QString values = chart->readout()->text();
    EXPECT_TRUE(all_text(plot).endsWith("Selected: " + values)) << all_text(plot).toStdString();
    QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(chart->readout());
    ASSERT_NE(readout, nullptr);
    ASSERT_NE(readout->textInterface(), nullptr);
    EXPECT_EQ(readout->text(QAccessible::Name), values);
    EXPECT_EQ(all_text(readout), values);
  }
  EXPECT_EQ(all_text(QAccessible::queryAccessibleInterface(frame.plot())),
            "Three items\nPoints: one per item.\nSelected: item 3 of 3");
  QAccessibleInterface* plot = QAccessible::queryAccessibleInterface(session.plot());
  EXPECT_EQ(plot->text(QAccessible::Name), "Session chart: AB123 (Ann Brown), 2024-03-01 10:00:00");
  // Read line by line as a text field: the title, then the figures.
  int start = 0, end = 0;
  EXPECT_EQ(plot->textInterface()->textAtOffset(3, QAccessible::LineBoundary, &start, &end),
            "Session chart: AB123 (Ann Brown), 2024-03-01 10:00:00\n");
  EXPECT_EQ(start, 0);
  const QString figures = plot->textInterface()->textAfterOffset(3, QAccessible::LineBoundary, &start, &end);
  EXPECT_TRUE(figures.startsWith("2:00 long, 3 rewards")) << figures.toStdString();
  EXPECT_EQ(plot->textInterface()->textAtOffset(0, QAccessible::WordBoundary, &start, &end), "Session");
  EXPECT_EQ(plot->textInterface()->textAfterOffset(end, QAccessible::CharBoundary, &start, &end), "c");
  const int count = plot->textInterface()->characterCount();
  EXPECT_EQ(plot->textInterface()->textAtOffset(count, QAccessible::LineBoundary, &start, &end), "");
  EXPECT_EQ(start, count);
}

}  // namespace
}  // namespace pravex::gui::charts
