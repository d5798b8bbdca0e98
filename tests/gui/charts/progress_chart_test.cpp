// The progress chart driven as a person does: choosing the protocol class and the view,
// reading sessions by hovering, opening one by a double click; on made-up sessions whose
// figures are known, and on the demo installation's client with two classes.
#include "gui/charts/progress_chart.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QTest>

#include "analysis/figures_cache.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "demo/demo.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/common/ui_script.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::charts {
namespace {

namespace fs = std::filesystem;
using analysis::ProgressSession;

// One session of class `protocol` on `day` (2024-03-dd or a full start text), trained on
// SMR at C4-A2 with the given last threshold and mean amplitude.
ProgressSession made(const std::string& protocol, const std::string& start, double threshold, double amplitude,
                     double theta_beta = 2) {
  ProgressSession s;
  static int n = 0;
  s.protocol = protocol;
  s.name = protocol + "/S" + std::to_string(++n) + ".RAW";
  s.figures.file = "/data/AB123/" + s.name;
  if (!start.empty()) s.figures.start = start.size() == 2 ? "2024-03-" + start + "T10:00:00" : start;
  s.figures.feedback_seconds = 1200;
  s.figures.rewards_per_minute = 10;
  s.figures.thresholds = {{1, threshold, threshold, threshold, threshold}};
  s.streams = {{1, "C4-A2", 12, 15, amplitude, 40, threshold, {}, {}}};
  s.channels = {{0, "C4-A2", theta_beta, {}, {}}};
  return s;
}

QPointF pixel_of(const ProgressChart& chart, int index, std::size_t panel = 0) {
  QCPAxisRect* rect = chart.panels().at(panel);
  const double x = *analysis::days_of_start(chart.shown().at(static_cast<std::size_t>(index)).figures.start) * 86400;
  return {rect->axis(QCPAxis::atBottom)->coordToPixel(x), rect->rect().center().y() * 1.0};
}

// The graphs drawn in a panel, by name.
std::map<QString, QCPGraph*> graphs_in(const ProgressChart& chart, std::size_t panel) {
  std::map<QString, QCPGraph*> out;
  QCustomPlot* p = chart.plot();
  for (int g = 0; g < p->graphCount(); ++g)
    if (p->graph(g)->keyAxis()->axisRect() == chart.panels().at(panel)) out[p->graph(g)->name()] = p->graph(g);
  return out;
}

void shown_and_laid_out(ProgressChart& chart) {
  chart.show();
  chart.plot()->replot();
}

TEST(ProgressChart, OneProgressPerProtocolClassChosenInTheWindow) {
  // BCHEN's way: AT and EXP sessions interleaved, with thresholds of different ranges.
  const std::vector<ProgressSession> sessions = {made("AT", "01", 4, 5), made("EXP", "03", 40, 9),
                                                 made("AT", "08", 5, 6), made("EXP", "10", 42, 9)};
  ProgressChart chart(nullptr, "BCHEN", sessions, "at");
  EXPECT_EQ(chart.protocol(), "AT");
  ASSERT_EQ(chart.shown().size(), 2u);
  for (const auto& s : chart.shown()) EXPECT_EQ(s.protocol, "AT");
  EXPECT_TRUE(chart.title_text().contains("AT (Alpha-Theta): 2 sessions")) << chart.title_text().toStdString();
  // Each line joins one class's sessions only: the threshold series holds the AT values alone.
  const auto thresholds = graphs_in(chart, 2);
  ASSERT_EQ(thresholds.size(), 1u);
  const auto* data = thresholds.begin()->second->data().data();
  ASSERT_EQ(data->size(), 2);
  EXPECT_DOUBLE_EQ(data->at(0)->value, 4);
  EXPECT_DOUBLE_EQ(data->at(1)->value, 5);

  QComboBox* box = chart.protocol_box();
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "AT (Alpha-Theta)");
  EXPECT_EQ(box->itemText(1), "EXP (Experimental)");
  chart.show();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);  // the keyboard's way of choosing, as a click on the item
  EXPECT_EQ(chart.protocol(), "EXP");
  ASSERT_EQ(chart.shown().size(), 2u);
  EXPECT_EQ(chart.shown()[0].protocol, "EXP");
  EXPECT_DOUBLE_EQ(graphs_in(chart, 2).begin()->second->data()->at(1)->value, 42);

  // Without a class asked for (or with one the client lacks): the class of the latest session.
  EXPECT_EQ(ProgressChart(nullptr, "BCHEN", sessions).protocol(), "EXP");
  EXPECT_EQ(ProgressChart(nullptr, "BCHEN", sessions, "SMR").protocol(), "EXP");
}

TEST(ProgressChart, SessionsAreSpacedByTheirDates) {
  // Two days, then eight weeks: the second gap is 28 times the first on the axis.
  ProgressChart chart(nullptr, "AB123",
                      {made("SMR", "2024-01-01T10:00:00", 5, 5), made("SMR", "2024-01-03T10:00:00", 5, 5),
                       made("SMR", "2024-02-28T10:00:00", 5, 5), made("SMR", "", 5, 5)});
  shown_and_laid_out(chart);
  ASSERT_EQ(chart.shown().size(), 3u);
  EXPECT_TRUE(chart.title_text().contains("(1 without a date not shown)")) << chart.title_text().toStdString();
  for (QCPAxisRect* panel : chart.panels())
    EXPECT_NE(qSharedPointerDynamicCast<QCPAxisTickerDateTime>(panel->axis(QCPAxis::atBottom)->ticker()), nullptr);
  const double a = pixel_of(chart, 0).x(), b = pixel_of(chart, 1).x(), c = pixel_of(chart, 2).x();
  EXPECT_NEAR((c - b) / (b - a), 28, 0.5);
  // The dates are read under the last panel.
  EXPECT_EQ(chart.panels().back()->axis(QCPAxis::atBottom)->label(), kSessionAxisTitle);
  EXPECT_TRUE(chart.panels().back()->axis(QCPAxis::atBottom)->tickLabels());
  EXPECT_FALSE(chart.panels().front()->axis(QCPAxis::atBottom)->tickLabels());
}

TEST(ProgressChart, OneAxisPerPanelSeriesNamedByBandAndSiteLegendsBeside) {
  std::vector<ProgressSession> sessions = {made("SMR", "01", 4, 5), made("SMR", "08", 6, 5)};
  sessions[0].figures.rewards_per_minute.reset();  // no feedback that day
  sessions[1].figures.feedback_seconds = 1800;
  ProgressChart chart(nullptr, "AB123", sessions);
  shown_and_laid_out(chart);
  ASSERT_EQ(chart.panels().size(), 3u);
  const char* titles[] = {kRateAxisTitle, kFeedbackAxisTitle, kLastThresholdAxisTitle};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chart.panels()[i]->axis(QCPAxis::atLeft)->label(), titles[i]);
    // Each panel's series is drawn on its own panel's value axis, never on another's.
    for (const auto& [name, graph] : graphs_in(chart, i))
      EXPECT_EQ(graph->valueAxis(), chart.panels()[i]->axis(QCPAxis::atLeft)) << name.toStdString();
  }
  const auto rate = graphs_in(chart, 0).at(kRateAxisTitle);
  EXPECT_TRUE(std::isnan(rate->data()->at(0)->value));  // no feedback: a gap, not 0
  EXPECT_DOUBLE_EQ(graphs_in(chart, 1).at(kFeedbackAxisTitle)->data()->at(1)->value, 30);
  const auto thresholds = graphs_in(chart, 2);
  ASSERT_EQ(thresholds.size(), 1u);
  EXPECT_EQ(thresholds.begin()->first, QString::fromUtf8("SMR 12\u201315 Hz, C4-A2"));
  // A threshold of 4 reads 4 on its own axis: the point lies inside that axis's range.
  const QCPRange range = chart.panels()[2]->axis(QCPAxis::atLeft)->range();
  EXPECT_TRUE(range.contains(4) && range.contains(6));
  // The legends stand beside the panels: none covers a point.
  for (QCPAxisRect* panel : chart.panels())
    for (int e = 0; e < chart.plot()->plotLayout()->elementCount(); ++e)
      if (auto* legend = qobject_cast<QCPLegend*>(chart.plot()->plotLayout()->elementAt(e))) {
        EXPECT_FALSE(legend->outerRect().intersects(panel->rect()));
      }
}

TEST(ProgressChart, BrainViewAmplitudeBesideThresholdThetaBetaTrendAndBaselines) {
  // The amplitude rises 0.5 uV a week exactly; the threshold follows it.
  std::vector<ProgressSession> sessions;
  for (int week = 0; week < 4; ++week) sessions.push_back(made("SMR", "01", 5 + week, 6 + 0.5 * week));
  sessions[0].figures.start = "2024-03-01T10:00:00";
  sessions[1].figures.start = "2024-03-08T10:00:00";
  sessions[2].figures.start = "2024-03-15T10:00:00";
  sessions[3].figures.start = "2024-03-22T10:00:00";
  sessions[2].streams[0].pre = 5.5;
  sessions[2].streams[0].post = 6.5;
  sessions[2].channels[0].pre = 2.4;
  sessions[2].channels[0].post = 2.1;
  std::vector<fs::path> opened;
  ProgressChart chart(nullptr, "RPATEL", sessions, {}, [&](const fs::path& p) { opened.push_back(p); });
  chart.show();
  chart.view_tabs()->setFocus();
  QTest::keyClick(chart.view_tabs(), Qt::Key_Right);  // Training -> Brain
  ASSERT_EQ(chart.view(), ProgressView::brain);
  chart.plot()->replot();
  ASSERT_EQ(chart.panels().size(), 2u);
  EXPECT_EQ(chart.panels()[0]->axis(QCPAxis::atLeft)->label(), QString::fromUtf8("\u00b5V"));
  EXPECT_EQ(chart.panels()[1]->axis(QCPAxis::atLeft)->label(), kThetaBetaAxisTitle);

  // The stream's series is named by its band and site, with its trend's slope and interval.
  const auto stream = graphs_in(chart, 0);
  const QString band =
      QString::fromUtf8("SMR 12\u201315 Hz, C4-A2\ntrend +0.5 \u00b5V per session (95 %: 0.5 to 0.5, 4 sessions)");
  ASSERT_TRUE(stream.contains(band)) << stream.begin()->first.toStdString();
  ASSERT_TRUE(stream.contains("Last threshold"));
  EXPECT_DOUBLE_EQ(stream.at(band)->data()->at(3)->value, 7.5);
  EXPECT_DOUBLE_EQ(stream.at("Last threshold")->data()->at(3)->value, 8);
  // The trend line itself, through the first and the last session, is not listed again.
  QCPGraph* trend = nullptr;
  for (const auto& [name, g] : stream)
    if (name.startsWith("trend")) trend = g;
  ASSERT_NE(trend, nullptr);
  EXPECT_EQ(chart.plot()->legend->itemWithPlottable(trend), nullptr);
  ASSERT_EQ(trend->data()->size(), 2);
  EXPECT_NEAR(trend->data()->at(0)->value, 6, 1e-9);
  EXPECT_NEAR(trend->data()->at(1)->value, 7.5, 1e-9);
  // The baselines: before and after feedback, one pair, joined.
  ASSERT_TRUE(stream.contains("Before feedback") && stream.contains("After feedback"));
  EXPECT_DOUBLE_EQ(stream.at("Before feedback")->data()->at(0)->value, 5.5);
  EXPECT_DOUBLE_EQ(stream.at("After feedback")->data()->at(0)->value, 6.5);
  int joins = 0;
  for (int i = 0; i < chart.plot()->itemCount(); ++i)
    joins += qobject_cast<QCPItemLine*>(chart.plot()->item(i)) != nullptr;
  EXPECT_EQ(joins, 2);  // the amplitude's pair and the theta/beta pair
  const auto ratio = graphs_in(chart, 1);
  const QString site = QStringLiteral("C4-A2\ntrend 0 per session (95 %: 0 to 0, 4 sessions)");
  ASSERT_TRUE(ratio.contains(site)) << ratio.rbegin()->first.toStdString();
  EXPECT_DOUBLE_EQ(ratio.at(site)->data()->at(0)->value, 2);

  // Hovering names the session and its values; a double click opens it.
  const QString text = chart.hover_text(pixel_of(chart, 2));
  EXPECT_TRUE(text.startsWith("Session 3 of 4:")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("SMR 12\u201315 Hz, C4-A2: mean 7 \u00b5V, last threshold 7")))
      << text.toStdString();
  EXPECT_TRUE(text.contains("(before 5.5, after 6.5)")) << text.toStdString();
  EXPECT_TRUE(text.contains("theta/beta C4-A2: 2 (before 2.4, after 2.1)")) << text.toStdString();
  // The tooltip gives one figure a line, not one long line over the chart.
  EXPECT_GE(tooltip_lines(text).count('\n'), 3) << tooltip_lines(text).toStdString();
  QTest::mouseDClick(chart.plot(), Qt::LeftButton, {}, pixel_of(chart, 1, 1).toPoint());
  EXPECT_EQ(opened, (std::vector<fs::path>{sessions[1].figures.file}));
  const QPointF between = (pixel_of(chart, 0) + pixel_of(chart, 1)) / 2;
  EXPECT_TRUE(chart.hover_text(between).isEmpty());
  QTest::mouseDClick(chart.plot(), Qt::LeftButton, {}, between.toPoint());
  EXPECT_EQ(opened.size(), 1u);
}

TEST(ProgressChart, TheViewAndTheClassAreReachedByTheirKeys) {
  const std::vector<ProgressSession> sessions = {made("AT", "01", 4, 5), made("EXP", "03", 40, 9)};
  ProgressChart chart(nullptr, "BCHEN", sessions, "AT");
  chart.show();
  chart.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
  chart.plot()->setFocus();
  QTest::keyClick(&chart, Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(chart.view(), ProgressView::brain);
  QTest::keyClick(&chart, Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(chart.view(), ProgressView::training);
  QTest::keyClick(&chart, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), chart.protocol_box());
  QTest::keyClick(chart.protocol_box(), Qt::Key_Down);
  EXPECT_EQ(chart.protocol(), "EXP");
  // The choice made, the keys move over the sessions again.
  EXPECT_EQ(QApplication::focusWidget(), chart.plot());
}

TEST(ProgressChart, BrainViewWithoutEegSaysWhy) {
  std::vector<ProgressSession> sessions = {made("SMR", "01", 4, 5), made("SMR", "08", 6, 5)};
  for (auto& s : sessions) {
    s.streams.clear();
    s.channels.clear();
    s.brain_error = "S.RAW: has no channel samples";
  }
  ProgressChart chart(nullptr, "AB123", sessions);
  chart.show_view(ProgressView::brain);
  ASSERT_EQ(chart.panels().size(), 1u);
  QString said;
  for (int i = 0; i < chart.plot()->itemCount(); ++i)
    if (auto* t = qobject_cast<QCPItemText*>(chart.plot()->item(i))) said += t->text();
  EXPECT_TRUE(said.contains("No EEG figures in these sessions:\nS.RAW: has no channel samples")) << said.toStdString();
}

TEST(ProgressChart, TheDemoClientsClassFromTheClientListAndByProtocol) {
  test::TempDir dir;
  const auto made_demo = demo::make_demo_installation(dir / "demo", 1);
  ASSERT_TRUE(made_demo) << made_demo.error;
  const auto env = config::ReadSomeEnvSettings(dir / "demo", config::default_saywhy());
  ASSERT_TRUE(env.folders) << env.folders.message();

  std::vector<std::string> classes;
  std::size_t sessions = 0;
  QStringList choices;
  QString title;
  UiScript script(15000);
  script.on(
      "progress chart", [](QWidget* w) { return qobject_cast<ProgressChart*>(w) != nullptr; },
      [&](QWidget* w) {
        auto* chart = qobject_cast<ProgressChart*>(w);
        for (const auto& s : chart->shown()) classes.push_back(s.protocol);
        sessions = chart->shown().size();
        title = chart->title_text();
        for (int i = 0; i < chart->protocol_box()->count(); ++i) choices << chart->protocol_box()->itemText(i);
        QTest::keyClick(chart->plot(), Qt::Key_Escape);
      });
  script.start();
  // "AT    BCHEN ..." picked in the client list: the shell passes the line's class.
  show_progress_chart(nullptr, {env.edict.RAWPATH, env.edict.RESULTSPATH, env.edict.DATAPATH}, "bchen", "AT");
  ASSERT_TRUE(script.wait()) << script.failure().toStdString();
  EXPECT_GT(sessions, 0u);
  // The client as the client list names it (code and name from the record), not as typed.
  EXPECT_TRUE(title.startsWith("Progress of BChen (Bo Chen), AT (Alpha-Theta): ")) << title.toStdString();
  EXPECT_EQ(std::count(classes.begin(), classes.end(), "AT"), static_cast<long>(classes.size()));
  EXPECT_EQ(choices, (QStringList{"AT (Alpha-Theta)", "EXP (Experimental)"}));
  // The figures were kept for the next time.
  EXPECT_FALSE(analysis::read_figures_cache(analysis::figures_cache_file(env.edict.RESULTSPATH, "BCHEN")).empty());

  // --protocol with a class the client has no sessions of is refused, naming those it has.
  std::ostringstream err;
  EXPECT_EQ(run_progress_chart(dir / "demo", "BCHEN", "SMR", dir / "p.png", err), 1);
  EXPECT_NE(err.str().find("client BCHEN has no SMR sessions (it has AT, EXP)"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "p.png"));
  err.str({});
  EXPECT_EQ(run_progress_chart(dir / "demo", "BCHEN", "exp", dir / "p.png", err), 0) << err.str();
  EXPECT_TRUE(fs::exists(dir / "p.png"));
}

}  // namespace
}  // namespace pravex::gui::charts
