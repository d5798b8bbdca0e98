/*
 * Checks the session chart and the progress chart: what they draw, what they say under the mouse
 * and the cursor, how they are saved, and how the shell opens them. Most session charts are fed
 * from one small built recording whose rewards, feedback periods and thresholds give the expected
 * numbers; the progress charts in memory use three hand-filled sessions. Some tests drive a chart
 * object directly, while others go through the commands and read the status and the error text.
 * Windows that wait for the user are answered by a script or a timer, which must be set up before
 * the call that opens them.
 */
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "demo/demo.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/charts/progress_chart.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/progress_flow.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::charts {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;

// 3.5 minutes: feedback from 0:10 to 1:40 and from 2:00 to the end, rewards in minutes 1
// and 2, thresholds of streams 0 and 2, one text mark.
rawfile::RecordingBuilder three_minutes() {
  // The samples set the length: 256 * 210 of them at 256 a second are 210 seconds, or 3.5 minutes.
  // Many expectations below depend on these numbers, so a change here has to be carried through
  // the tests.
  rawfile::RecordingBuilder b;
  b.rate(256).date(2024, 3, 1).time_of_day(36000).client("AB123", "Ann Brown");
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 210, 0), 8192);
  // Action records are placed by sample number, so seconds are multiplied by the rate: 70 s
  // becomes sample 17920.
  const auto event = [&](ActionKind kind, double s) {
    b.number_record(rawfile::make_code(ActionGroup::event, kind, 0), static_cast<std::uint32_t>(s * 256), 0);
  };
  event(ActionKind::feedback_start, 10);
  for (double s : {15.0, 20.0, 70.0}) event(ActionKind::reward, s);
  event(ActionKind::feedback_pause, 100);
  // Only the first feedback period has a pause record. The second has no closing record and so
  // runs to the end of the recording.
  event(ActionKind::feedback_start, 120);
  b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), 30 * 256, "Eyes closed");
  for (unsigned stream : {0u, 2u})
    b.double_record(rawfile::make_code(ActionGroup::threshold, ActionKind::set, stream), 5 * 256, 10.0 + stream);
  // Stream 2 is set twice, to 12 at 0:05 and to 14.5 at 1:30, which gives its line a step; stream
  // 0 stays at 10.
  b.double_record(rawfile::make_code(ActionGroup::threshold, ActionKind::set, 2), 90 * 256, 14.5);
  return b;
}

// Takes the recording through the real reader, so the charts get a session as it would come from a
// file. The built bytes are kept in a local because the reader is given only a view of them.
session::Session session_of(const rawfile::RecordingBuilder& b) {
  const auto built = b.build();
  auto s = session::read_session(common::as_bytes(built.bytes), "three.RAW");
  EXPECT_TRUE(s) << s.outcome.message();
  return *s;
}

// Fills in the figures by hand, without any files on disk. The values rise with the index: 600,
// 1200 and 1800 seconds of feedback, and thresholds of 6, 7 and 8. The paths under /data serve
// only as text to compare.
std::vector<analysis::ProgressSession> three_sessions() {
  std::vector<analysis::ProgressSession> out(3);
  const char* days[] = {"2024-03-01T10:00:00", "2024-03-08T10:00:00", "2024-03-15T10:00:00"};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].name = "SMR/S" + std::to_string(i + 1) + ".RAW";
    out[i].protocol = "SMR";
    auto& f = out[i].figures;
    f.file = "/data/AB123/" + out[i].name;
    f.start = days[i];
    f.feedback_seconds = 600.0 * static_cast<double>(i + 1);
    f.rewards_per_minute = 10.0 + static_cast<double>(i);
    f.thresholds = {{1, 5, 6.0 + static_cast<double>(i), 5, 7}};
  }
  // An absent rate differs from a rate of zero: the readout must say that there was no feedback.
  out[1].figures.rewards_per_minute.reset();  // no feedback that day
  return out;
}

TEST(SessionChart, AxesSeriesBandsAndTitle) {
  SessionChart chart(nullptr, session_of(three_minutes()));
  chart.show();
  QCustomPlot* p = chart.plot();
  p->replot();
  EXPECT_EQ(p->xAxis->label(), kTimeAxisTitle);
  EXPECT_EQ(p->yAxis->label(), kRewardsAxisTitle);
  EXPECT_EQ(p->yAxis2->label(), kThresholdAxisTitle);
  EXPECT_TRUE(p->yAxis2->visible());
  EXPECT_EQ(p->plottableCount(), 3);  // the bars and one step line per stream
  EXPECT_EQ(p->graphCount(), 2);
  EXPECT_EQ(p->graph(1)->name(), "Threshold (2)");
  // With this style a value holds from its own point until the next one, as a threshold does
  // between two settings.
  EXPECT_EQ(p->graph(1)->lineStyle(), QCPGraph::lsStepLeft);
  // Stream 2 steps from 12 to 14.5 and holds to the end of the recording (3.5 min).
  EXPECT_DOUBLE_EQ(p->graph(1)->data()->at(p->graph(1)->data()->size() - 1)->key, 3.5);
  auto* bars = qobject_cast<QCPBars*>(p->plottable(0));
  ASSERT_NE(bars, nullptr);
  // 3.5 minutes need four bars, the last for the half minute. Rewards at 15 s and 20 s fall in the
  // first bar, the one at 70 s in the second.
  ASSERT_EQ(bars->data()->size(), 4);
  EXPECT_DOUBLE_EQ(bars->data()->at(0)->value, 2);
  EXPECT_DOUBLE_EQ(bars->data()->at(1)->value, 1);
  // Rectangles and texts are counted separately. The texts sought are the period numbers 1 and 2
  // and the text mark, hence three.
  int bands = 0, texts = 0;
  for (int i = 0; i < p->itemCount(); ++i) {
    if (auto* r = qobject_cast<QCPItemRect*>(p->item(i)); r && r->visible()) ++bands;
    if (auto* t = qobject_cast<QCPItemText*>(p->item(i)))
      texts += t->text() == "1" || t->text() == "2" || t->text() == "Eyes closed";
  }
  EXPECT_EQ(bands, 2);  // two feedback periods (the hidden cursor is no band)
  EXPECT_EQ(texts, 3);
  EXPECT_TRUE(chart.title_text().startsWith("AB123 (Ann Brown), 2024-03-01 10:00:00\n3:30 long, 3 rewards"))
      << chart.title_text().toStdString();
}

// With the EEG read, each stream's band amplitude per minute is drawn beside its threshold,
// named in the hover text and in the title's headline; the legend stands beside the plot.
TEST(SessionChart, BandAmplitudeBesideTheThresholdWhereTheEegWasRead) {
  // The figures cover stream 2 only, though the recording has thresholds for streams 0 and 2. This
  // shows both ways of naming a threshold in one chart.
  analysis::BrainFigures brain;
  analysis::StreamFigures s;
  s.stream = 2;
  s.site = "C4-A2";
  s.low = 12;
  s.high = 15;
  s.mean_amplitude = 6.5;
  s.percent_above = 40;
  s.amplitude_by_minute = {5.0, std::nullopt, 7.25};
  s.percent_above_by_minute = {20.0, std::nullopt, 60.0};
  brain.streams = {s};
  SessionChart chart(nullptr, session_of(three_minutes()), brain);
  QCustomPlot* p = chart.plot();
  EXPECT_EQ(p->yAxis2->label(), QString::fromUtf8(kThresholdAmplitudeAxisTitle));
  // Looked up by name, so the test doesn't depend on where the amplitude graph stands among the
  // threshold graphs.
  QCPGraph* amplitude = nullptr;
  for (int i = 0; i < p->graphCount(); ++i)
    if (p->graph(i)->name() == "Band amplitude (2)") amplitude = p->graph(i);
  ASSERT_NE(amplitude, nullptr);
  EXPECT_EQ(amplitude->valueAxis(), p->yAxis2);
  // The threshold is named by the stream's band and site; a stream the EEG did not judge by its number.
  EXPECT_EQ(p->graph(1)->name(), QString::fromUtf8("Threshold (2): SMR 12\u201315 Hz, C4-A2"));
  EXPECT_EQ(p->graph(0)->name(), "Threshold (0)");
  ASSERT_EQ(amplitude->data()->size(), 2);  // the minute without a judged window has no point
  // Points sit in the middle of their minute. The second minute has no value, so the point at
  // index 1 belongs to the third minute, at 2.5.
  EXPECT_DOUBLE_EQ(amplitude->data()->at(1)->key, 2.5);
  EXPECT_DOUBLE_EQ(amplitude->data()->at(1)->value, 7.25);
  // The shared right axis must reach the amplitude as well: 7.25 lies below the thresholds of 10
  // to 14.5 and would be cut off if the range followed those alone.
  EXPECT_TRUE(p->yAxis2->range().contains(7.25));
  EXPECT_TRUE(chart.title_text().contains(QString::fromUtf8(
      "Stream 2 (SMR 12\u201315 Hz, C4-A2): band amplitude 6.5 \u00b5V in feedback, 40 % above threshold")))
      << chart.title_text().toStdString();
  const QString hover = chart.hover_text({p->xAxis->coordToPixel(2.5), p->yAxis->coordToPixel(1)});
  EXPECT_TRUE(hover.contains(QString::fromUtf8("band amplitude (2): 7.25 \u00b5V"))) << hover.toStdString();
  EXPECT_TRUE(hover.contains("above threshold (2): 60 %")) << hover.toStdString();
  // The legend is outside the axis rect, so it covers none of the data.
  EXPECT_FALSE(p->axisRect()->rect().intersects(p->legend->outerRect()));
  EXPECT_LT(p->legend->outerRect().right(), p->viewport().right());  // nor is it cut at the edge
}

TEST(SessionChart, HoverTellsTheMinuteUnderTheMouse) {
  SessionChart chart(nullptr, session_of(three_minutes()));
  chart.show();
  QCustomPlot* p = chart.plot();
  p->replot();
  // 1.6 minutes are 96 seconds. That is inside the second minute, which has one reward, and after
  // the threshold change at 90 seconds, so the hover text must give 14.5. At 1.4 minutes, or 84
  // seconds, the earlier 12 still holds.
  const QPointF at(p->xAxis->coordToPixel(1.6), p->yAxis->coordToPixel(0.5));  // 1:36
  const QString text = chart.hover_text(at);
  EXPECT_TRUE(text.startsWith("1:36 (minute 2); 1 rewards in this minute")) << text.toStdString();
  EXPECT_TRUE(text.contains("threshold (0): 10; threshold (2): 14.5")) << text.toStdString();
  // Before its second setting (1:30) stream 2 still has its first value.
  EXPECT_TRUE(chart.hover_text(QPointF(p->xAxis->coordToPixel(1.4), at.y())).contains("threshold (2): 12"));
  EXPECT_TRUE(text.contains("feedback period 1 (0:10 to 1:40)")) << text.toStdString();
  EXPECT_TRUE(chart.hover_text(QPointF(1, 1)).isEmpty());  // outside the axes
}

TEST(SessionChart, SavedAsPngSvgAndPdf) {
  test::TempDir dir;
  SessionChart chart(nullptr, session_of(three_minutes()));
  // The capital letters in one name show that the file type is chosen without regard to case.
  for (const char* name : {"s.png", "s.SVG", "s.pdf"}) {
    // The result is empty on success and holds the reason on failure, so a false value is the good
    // outcome here.
    const auto why = save_chart(chart.plot(), dir / name);
    EXPECT_FALSE(why) << why->toStdString();
    EXPECT_GT(fs::file_size(dir / name), 1000u) << name;
  }
  // A PNG file starts with a byte that is not a letter, so the three letters are looked for from
  // the second byte on.
  EXPECT_EQ(test::read_bytes(dir / "s.png").substr(1, 3), "PNG");
  EXPECT_EQ(test::read_bytes(dir / "s.pdf").substr(0, 5), "%PDF-");
  const std::string svg = test::read_bytes(dir / "s.SVG");
  // The titles must be stored in the SVG as text; letters drawn as outlines would not be found by
  // this search.
  for (const char* title : {kTimeAxisTitle, kRewardsAxisTitle, kThresholdAxisTitle, "Eyes closed"})
    EXPECT_NE(svg.find(title), std::string::npos) << title;

  const auto unknown = save_chart(chart.plot(), dir / "s.gif");
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->contains("s.gif: is not a .png, .svg or .pdf")) << unknown->toStdString();
  // A missing folder is reported as a failure to write.
  const auto nowhere = save_chart(chart.plot(), dir / "no/such/folder/s.png");
  ASSERT_TRUE(nowhere);
  EXPECT_TRUE(nowhere->contains("cannot be written")) << nowhere->toStdString();
}

TEST(KeyboardCharts, ArrowsMoveMinuteByMinuteAndEscapeCloses) {
  SessionChart chart(nullptr, session_of(three_minutes()));
  bool closed = false;
  QObject::connect(&chart, &ChartWindow::closed, [&] { closed = true; });
  chart.show();
  chart.plot()->setFocus();
  // -1 means that the cursor is on no minute yet; the first Right then moves it to minute 0.
  EXPECT_EQ(chart.current(), -1);
  QTest::keyClick(chart.plot(), Qt::Key_Right);
  EXPECT_EQ(chart.current(), 0);
  QTest::keyClick(chart.plot(), Qt::Key_Right);
  EXPECT_EQ(chart.current(), 1);
  // The readout gives the middle of the minute, so index 1 reads 1:30, minute 2.
  EXPECT_TRUE(chart.readout()->text().startsWith("1:30 (minute 2); 1 rewards in this minute"))
      << chart.readout()->text().toStdString();
  QTest::keyClick(chart.plot(), Qt::Key_End);
  EXPECT_EQ(chart.current(), 3);
  QTest::keyClick(chart.plot(), Qt::Key_Right);  // stays on the last minute
  EXPECT_EQ(chart.current(), 3);
  QTest::keyClick(chart.plot(), Qt::Key_Home);
  // Left on the first minute stays there, and does not return to the state without a cursor.
  QTest::keyClick(chart.plot(), Qt::Key_Left);
  EXPECT_EQ(chart.current(), 0);
  QTest::keyClick(chart.plot(), Qt::Key_Escape);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(chart.isVisible());
}

TEST(KeyboardCharts, ReturnOpensTheSessionUnderTheCursor) {
  std::vector<fs::path> opened;
  // The last argument is called with the path of the session to open. Collecting the paths in a
  // list also reveals a call too many.
  ProgressChart chart(nullptr, "AB123", three_sessions(), {}, [&](const fs::path& p) { opened.push_back(p); });
  chart.show();
  chart.plot()->setFocus();
  QTest::keyClick(chart.plot(), Qt::Key_Return);  // no cursor yet: nothing
  QTest::keyClick(chart.plot(), Qt::Key_End);
  // End goes to the third session and Left to the second, the one without a reward rate.
  QTest::keyClick(chart.plot(), Qt::Key_Left);
  EXPECT_TRUE(chart.readout()->text().startsWith("Session 2 of 3: S2.RAW")) << chart.readout()->text().toStdString();
  EXPECT_TRUE(chart.readout()->text().contains("no feedback"));
  QTest::keyClick(chart.plot(), Qt::Key_Return);
  // Exactly one path proves that the first Return, pressed before there was a cursor, opened
  // nothing. The path is the one in the session's figures, while the readout shows only the file
  // name.
  EXPECT_EQ(opened, (std::vector<fs::path>{"/data/AB123/SMR/S2.RAW"}));
}

TEST(AccessibilityCharts, NamesDescriptionsAndAnnouncedValues) {
  SessionChart session(nullptr, session_of(three_minutes()));
  ProgressChart progress(nullptr, "AB123", three_sessions());
  // Both charts are checked through their common base, so the keyboard and the spoken texts have
  // to work alike in each.
  for (ChartWindow* chart : {static_cast<ChartWindow*>(&session), static_cast<ChartWindow*>(&progress)}) {
    const QString name = chart->plot()->accessibleName();
    const QString description = chart->plot()->accessibleDescription();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(description.contains("arrow keys")) << description.toStdString();
    EXPECT_EQ(chart->plot()->focusPolicy(), Qt::StrongFocus);
    chart->show();
    chart->plot()->setFocus();
    // Home puts the cursor on the first item; the readout is checked only after that.
    QTest::keyClick(chart->plot(), Qt::Key_Home);
    // What the cursor is on is both shown and given to assistive technology.
    EXPECT_FALSE(chart->readout()->text().isEmpty());
    EXPECT_EQ(chart->readout()->accessibleDescription(), chart->readout()->text());
  }
  EXPECT_TRUE(session.plot()->accessibleDescription().contains("rewards in each minute"));
  EXPECT_EQ(progress.plot()->accessibleName(), "Progress of AB123, SMR (BetaSMR): 3 sessions");
}

TEST(ChartCommands, AFailureNamesThePathInItsOwnLetters) {
  test::TempDir dir;
  const fs::path missing = dir.path() / fs::path(u8"Zo\u00eb") / "none.RAW";
  QString text;
  // The error box blocks show_session_chart until it is closed, so the timer is started first. It
  // fires once the box is waiting for events, copies the text and closes the box.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->close();
    }
  });
  show_session_chart(nullptr, missing);
  EXPECT_TRUE(text.contains(QStringLiteral("Zo\u00eb/none.RAW: "))) << text.toStdString();
  // The letter is two bytes in UTF-8, C3 AB. Read as Latin-1 they would show as two characters,
  // the first being U+00C3, so its presence would betray a wrong conversion.
  EXPECT_FALSE(text.contains(QStringLiteral("\u00c3"))) << text.toStdString();
}

TEST(ChartCommands, SaveWritesOrNamesTheCause) {
  test::TempDir dir;
  ASSERT_TRUE(three_minutes().write(dir / "three.RAW"));
  std::ostringstream err;
  // Given a file to save to, the command writes the picture and returns; no script is needed to
  // close a window.
  EXPECT_EQ(run_session_chart(dir / "three.RAW", dir / "s.svg", err), 0) << err.str();
  EXPECT_TRUE(fs::exists(dir / "s.svg"));
  EXPECT_EQ(run_session_chart(dir / "none.RAW", dir / "n.png", err), 1);
  EXPECT_NE(err.str().find("none.RAW: does not exist"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "n.png"));
  // A place that cannot take a file (under a file, as a read-only folder is for a user):
  // one line in the tool's own voice, naming the file.
  err.str({});
  // The recording itself is used as if it were a folder, which makes the write fail whatever
  // rights the user running the test has.
  EXPECT_EQ(run_session_chart(dir / "three.RAW", dir / "three.RAW" / "s.png", err), 1);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix. The stream was emptied before the call, or the earlier message would stand there.
  EXPECT_EQ(err.str().rfind("pravex: ", 0), 0u) << err.str();
  EXPECT_NE(err.str().find("s.png"), std::string::npos) << err.str();

  const auto made = demo::make_demo_installation(dir / "demo", 1);
  ASSERT_TRUE(made) << made.error;
  err.str({});
  EXPECT_EQ(run_progress_chart(dir / "demo", "JDOE", {}, dir / "p.png", err), 0) << err.str();
  EXPECT_GT(fs::file_size(dir / "p.png"), 1000u);
  // An unknown client ends with status 1 and is named in the message, just as a missing recording
  // is.
  EXPECT_EQ(run_progress_chart(dir / "demo", "NOBODY", {}, dir / "q.png", err), 1);
  EXPECT_NE(err.str().find("no client NOBODY"), std::string::npos) << err.str();
}

TEST(ChartEntry, ViewerOffersTheChartOfItsRecording) {
  test::TempDir dir;
  ASSERT_TRUE(three_minutes().write(dir / "three.RAW"));
  // A viewer given only text has no recording to chart, so it offers no button.
  ViewerWindow plain(nullptr, " 0:01  Key F1\n");
  EXPECT_EQ(plain.chart_button(), nullptr);

  UiScript script;
  QString title;
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [](QWidget* w) {
        auto* v = qobject_cast<ViewerWindow*>(w);
        ASSERT_NE(v->chart_button(), nullptr);
        v->chart_button()->setFocus();
        // The key press returns only after the chart is closed, so the next script step runs while
        // this one is still waiting. Escape to the viewer therefore comes last.
        QTest::keyClick(v->chart_button(), Qt::Key_Space);  // opens the chart and waits for it
        QTest::keyClick(v, Qt::Key_Escape);
      });
  script.on(
      "session chart", [](QWidget* w) { return qobject_cast<SessionChart*>(w) != nullptr; },
      [&](QWidget* w) {
        title = w->windowTitle();
        QTest::keyClick(qobject_cast<SessionChart*>(w)->plot(), Qt::Key_Escape);
      });
  script.start();
  // The viewer learns which recording to chart from the source passed here, and how to open the
  // chart from the linked services.
  show_viewer(nullptr, " 0:01  Key F1\n", QStringLiteral("Actions"), ViewerSource{dir / "three.RAW", 0, {}},
              linked_viewer_services());
  EXPECT_TRUE(script.wait()) << script.failure().toStdString();
  // The title ends with the file name, which shows that the chart opened is that of the viewer's
  // recording.
  EXPECT_TRUE(title.endsWith("three.RAW")) << title.toStdString();
}

TEST(ChartEntry, ProgressAfterChoosingAClient) {
  ShellState state;
  state.edict.RAWPATH = "/data/CLIENTS";
  state.edict.RESULTSPATH = "/data/Results";
  ShellServices services;
  std::string shown, protocol;
  fs::path folder, results;
  // Stands in for the progress window and records what it is given, so the flow can be tested
  // without opening one.
  services.show_progress = [&](QWidget*, const config::Edict& edict, const std::string& client,
                               const std::string& pcode) {
    folder = edict.RAWPATH;
    results = edict.RESULTSPATH;
    shown = client;
    protocol = pcode;
  };
  std::optional<config::ConfigDict> chosen;
  // The choice is captured by reference: changing it between the calls below changes what the next
  // run is answered.
  services.select_client = [&](QWidget*, ShellState&) { return chosen; };
  EXPECT_FALSE(run_progress_flow(nullptr, state, services));  // no client chosen
  chosen.emplace();
  // A client id that would lead out of the clients' folder is refused. The empty name below proves
  // that neither this run nor the cancelled one reached the progress window.
  chosen->set("client.clientid", "../x");
  EXPECT_FALSE(run_progress_flow(nullptr, state, services));
  EXPECT_TRUE(shown.empty());
  chosen->set("client.clientid", "AB123");
  chosen->set("pcode", "AT");  // the line "AT    AB123 ..." of the client list
  EXPECT_TRUE(run_progress_flow(nullptr, state, services));
  EXPECT_EQ(shown, "AB123");
  EXPECT_EQ(protocol, "AT");
  // Both folders must arrive as set in the state, the recordings and the results each from its own
  // setting.
  EXPECT_EQ(folder, fs::path("/data/CLIENTS"));
  EXPECT_EQ(results, fs::path("/data/Results"));
}

}  // namespace
}  // namespace pravex::gui::charts
