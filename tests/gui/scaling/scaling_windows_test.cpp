// Every window of the tool at a 16 point application font: no text or button is cut, no
// control lies outside what the window shows, no window is smaller than its content and
// none reaches off its screen.  ctest runs this suite again on a 1600 by 1000 screen at
// QT_SCALE_FACTOR=2, at 16 points alone and at a font DPI of 171 without scaling; those
// must be set before the application object exists.  PRAVEX_SCALING_POINTS gives the
// application font's size (0: the platform's font, made large by the DPI).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "../clients/existing_client.hpp"
#include "../common/clipping.hpp"
#include "../prefs_editor/editor_fixture.hpp"
#include "clients/environment.hpp"
#include "common/bytes.hpp"
#include "demo/demo.hpp"
#include "gui/charts/progress_chart.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/clients/client_prompts.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/clients/protocol_dialogs.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/busy_box.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/debugwin/debug_win.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/prefs_note.hpp"
#include "gui/prefs_editor/run_preferences.hpp"
#include "gui/review/band_strip.hpp"
#include "gui/review/display_filters.hpp"
#include "gui/review/power_map_strip.hpp"
#include "gui/review/psd_panel.hpp"
#include "gui/review/review_window.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/startup.hpp"
#include "gui/viewer/viewer.hpp"
#include "review/review_recording.hpp"
#include "session/session_figures.hpp"
#include "support/filtered_review_recording.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

// 16 unless PRAVEX_SCALING_POINTS says otherwise; 0 leaves the font as it is.
int large_points() {
  // An unset variable or one that is not a whole number leaves ok false and gives 16. A plain "0"
  // parses, so it comes back as 0 and LargeFont then changes nothing.
  bool ok = false;
  const int points = qEnvironmentVariableIntValue("PRAVEX_SCALING_POINTS", &ok);
  return ok ? points : 16;
}

// The application font at the large size while a test runs.
class LargeFont {
 public:
  // The font in force is copied before anything is set, so only the point size differs from it:
  // family, weight and style stay those of the platform.
  LargeFont() : saved_(QApplication::font()) {
    if (large_points() <= 0) return;
    QFont large = saved_;
    large.setPointSize(large_points());
    QApplication::setFont(large);
  }
  // Runs on every way out of a test, a failed ASSERT included, so the large size does not leak
  // into the next one. Where the constructor changed nothing, this sets the same font again.
  ~LargeFont() { QApplication::setFont(saved_); }
  LargeFont(const LargeFont&) = delete;
  LargeFont& operator=(const LargeFont&) = delete;

 private:
  QFont saved_;
};

// The separator matches the "\n  " that callers write before the first entry, so each clipped
// control gets its own indented line.
QString joined(const QStringList& lines) { return lines.join(QStringLiteral("\n  ")); }

// A modal window: `open` opens it and waits in it; the check runs on the first shown
// window `match` accepts, then every window is closed so `open` returns.
struct ModalCase {
  const char* name;
  UiScript::Match match;
  std::function<void()> open;
};

// The title is captured by value because the matcher is kept and called after the caller's
// temporary string is gone. The comparison is exact.
UiScript::Match titled(const QString& title) {
  return [title](QWidget* w) { return w->windowTitle() == title; };
}

// The script has to be started before c.open(), which blocks in the window's own event loop. The
// handler runs from inside that loop, measures, and closes the windows, and only then do the
// checks at the end run.
void check_modal(const ModalCase& c) {
  SCOPED_TRACE(c.name);
  QStringList clipped;
  UiScript script(10000);
  script.on(QString::fromLatin1(c.name), c.match, [&](QWidget* w) {
    test::settle_layouts();
    clipped = test::clipped_controls(w);
    close_all_windows();
  });
  script.start();
  c.open();
  // An empty list alone proves nothing: it is also what remains when no window ever matched. The
  // script must have finished for the second check to mean something.
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(clipped.isEmpty()) << c.name << ":\n  " << joined(clipped).toStdString();
}

// A window that stays up by itself: shown, laid out, checked.
void check_shown(const char* name, QWidget* window) {
  SCOPED_TRACE(name);
  window->show();
  // In this helper a failed ASSERT returns only from check_shown. The calling test goes on, so its
  // later windows and its clean-up still run.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  test::settle_layouts();
  const QStringList clipped = test::clipped_controls(window);
  EXPECT_TRUE(clipped.isEmpty()) << name << ":\n  " << joined(clipped).toStdString();
}

// googletest builds a new fixture for each test, so the font is already large when the test body
// makes its first window, and it is put back only after the windows local to the body are gone.
class ScalingWindows : public ::testing::Test {
 protected:
  LargeFont font_;
  pravex::test::TempDir dir_;
};

TEST_F(ScalingWindows, ShellWindows) {
  config::Edict edict = config::default_edict(dir_.path());
  edict.EXPORTPATH = dir_.path();
  RootWindow root;
  show_root(root);
  // The second line is deliberately long, to give the viewer text wider than a usual listing row.
  // The cases hold it by reference, which is fine because they run before this function returns.
  const std::string listing =
      " 0:00.00 Run\r\n 0:05.00 Threshold 1 set to 6.50 with a long explanation that runs on to the right\r\n";
  const std::vector<ModalCase> cases = {
      {"main menu", titled(QString::fromLatin1(kMenuTitle)), [&root] { run_main_menu(&root); }},
      {"options", titled(QString::fromLatin1(kOptionsTitle)),
       [&root] {
         OptionsDialog d(&root, config::ConfigDict{});
         d.exec();
       }},
      {"destination chooser", titled(QString::fromLatin1(kDestinationTitle)),
       [&root, &edict] { (void)SelectDestination(&root, edict); }},
      {"viewer", titled(QStringLiteral("Listing")),
       [&root, &listing] { show_viewer(&root, listing, QStringLiteral("Listing")); }},
      {"busy window", titled(QStringLiteral("Busy...")),
       [&root] {
         // Unlike the dialogs, the busy box has no call here that waits for it. The case itself
         // waits until close_all_windows() has hidden the box, with a limit so that a box left
         // open cannot hang the test.
         BusyBox busy(&root, QStringLiteral("Busy examining client files..."));
         wait_until([&busy] { return !busy.isVisible(); }, 10000);
       }},
      {"message box", titled(QStringLiteral("File contents")),
       [&root] {
         show_message(&root, MessageKind::error, QStringLiteral("File contents"),
                      QStringLiteral("The recording 24032501.RAW ends inside its control record at byte 40211."));
       }},
  };
  // A clipped window is reported with EXPECT, so one bad case does not keep the remaining ones
  // from being checked.
  for (const auto& c : cases) check_modal(c);
}

TEST_F(ScalingWindows, FixedFontsGrowWithTheApplicationFont) {
  // 10 points at the usual 9 point font; 16 / 9 of that at 16 points.  A large font DPI
  // makes every point larger already: the point sizes stay.
  const int points = std::max(9, large_points());
  // At 16 points this is 10 * 16 / 9 = 17.8, rounded to 18, and the 8 point request below becomes
  // 14.2, rounded to 14. With the variable at 0 the maximum gives 9, and the sizes stay 10 and 8.
  EXPECT_EQ(fixed_font().pointSize(), std::lround(10.0 * points / 9));
  EXPECT_EQ(fixed_font(QStringLiteral("No Such Family Zz"), 8).pointSize(), std::lround(8.0 * points / 9));
  EXPECT_TRUE(has_equal_advances(fixed_font()));
}

TEST_F(ScalingWindows, ClientWindows) {
  const config::Edict edict = config::default_edict(dir_.path());
  // The client must be there before the first case runs, so that the client list is measured with
  // an entry in it.
  test::put_existing_client(edict);
  RootWindow root;
  show_root(root);
  const std::vector<ModalCase> cases = {
      {"client list", titled(QStringLiteral("Select client")), [&] { (void)SelectClient(&root, false, &edict); }},
      {"code prompt", titled(QString::fromLatin1(kCreateClientTitle)),
       [&] {
         CodePromptDialog p(&root, QString::fromLatin1(kCreateClientTitle), QFont(), {QStringLiteral("ABC")}, {});
         (void)p.ask();
       }},
      {"name prompt", titled(QString::fromLatin1(kFullNameTitle) + "ABC"),
       [&] { (void)make_name_prompt(&root, QStringLiteral("ABC"), QStringLiteral("Existing Person"))->ask(); }},
      {"date prompt", titled(QString::fromLatin1(kDateTitle) + "ABC"),
       [&] { (void)make_date_prompt(&root, QStringLiteral("ABC"), QStringLiteral("04/12/1985"))->ask(); }},
      {"sex question", titled(QStringLiteral("Sex")),
       [&] {
         MessageDialog m(&root, QStringLiteral("Sex"), QStringLiteral("Current setting is Male"),
                         {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Cancel")});
         m.run();
       }},
      {"protocol question", titled(QStringLiteral("Choosing protocol class")), [&] { (void)SelectProtocol(&root); }},
  };
  for (const auto& c : cases) check_modal(c);
  // SelectClient was given the address of the local edict, so the reset comes while that object
  // still exists. The cases above report with EXPECT and therefore cannot skip it.
  clients::ResetEdict();
}

TEST_F(ScalingWindows, RecordingListAndRangeWindows) {
  const auto recording = pravex::test::put_review_recording(dir_.path() / "24032501.RAW");
  RootWindow root;
  show_root(root);
  // Matches by type and readiness instead of by title. A window that is shown but not yet ready is
  // passed over, so the controls are not measured before the window has its content.
  const auto range_ready = [](QWidget* w) {
    auto* range = qobject_cast<RangeWindow*>(w);
    return range != nullptr && range->ready();
  };
  const std::vector<std::string> lines = {"smr  2024-03-25 10:00  24032501.RAW  60 s",
                                          "smr  2024-03-26 10:00  24032601.RAW  45 s"};
  // Both list cases have the same title and rows and differ only in the last argument of SelDlg,
  // and the two range cases differ only in the mode. The case name is what tells them apart in a
  // failure.
  const std::vector<ModalCase> cases = {
      {"recording list, whole files", titled(QStringLiteral("Select file to replay")),
       [&] { SelDlg(&root, QStringLiteral("Select file to replay"), lines, nullptr, 1, 1).Activate(); }},
      {"recording list, parts", titled(QStringLiteral("Select file to replay")),
       [&] { SelDlg(&root, QStringLiteral("Select file to replay"), lines, nullptr, 1, 0).Activate(); }},
      {"range window", range_ready, [&] { (void)SelectRawRange(&root, recording, kRangeOnly); }},
      {"range window with traces", range_ready, [&] { (void)SelectRawRange(&root, recording, kRangeWithTraces); }},
  };
  for (const auto& c : cases) check_modal(c);
}

TEST_F(ScalingWindows, ReviewChartsAndDiagnostics) {
  const auto recording = pravex::test::put_review_recording(dir_.path() / "24032501.RAW");
  {
    auto loaded = review::load_review(recording);
    // Must stop the test here, because the next lines move the recording out of loaded.value,
    // which holds one only after a successful load.
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    ReviewWindow review(nullptr, std::move(*loaded.value));
    // With the spectrum panel open and the spectrogram under the overview.
    attach_spectrum_panel(&review)->toggle();
    // Waits for the strip before measuring; otherwise the window would be checked while the
    // spectrogram is still being made.
    attach_spectrogram_strip(&review)->wait();
    check_shown("session review", &review);
  }
  {
    // With its filters (their menu button and status line) and its band strip.
    const auto hum = dir_.path() / "HUM.RAW";
    ASSERT_TRUE(pravex::test::filtered_review_recording().write(hum));
    auto loaded = review::load_review(hum);
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    ReviewWindow review(nullptr, std::move(*loaded.value));
    FilterServices none;
    auto* filters = new DisplayFilterLayer(&review, none);
    BandStrip* strip = attach_band_strip(&review);
    // std::get throws if parse_filters gave its other alternative, so "lp=140" must be well-formed
    // text. The refusal comes later, from the filter layer, and this check covers the window in
    // that state.
    filters->set_filters(std::get<pravex::review::DisplayFilters>(pravex::review::parse_filters("lp=140")));
    check_shown("session review, filters refused", &review);
    filters->set_filters(
        std::get<pravex::review::DisplayFilters>(pravex::review::parse_filters("hp=1,lp=40,notch=50")));
    // Filtering and the band strip finish at their own pace, and bands() is null until the strip
    // has a result. Both must be there, or the check would measure a half-filled window.
    ASSERT_TRUE(wait_until([&] { return filters->ready() && strip->bands() != nullptr; }, 10000));
    check_shown("session review, filtered, with its band strip", &review);
  }
  auto session = session::read_session(recording);
  ASSERT_TRUE(session) << session.outcome.message();
  {
    charts::SessionChart chart(nullptr, *session);
    check_shown("session chart", &chart);
  }
  {
    std::vector<analysis::ProgressSession> sessions(3);
    // All three sessions share one set of figures. The next two lines give the second and third
    // their own start, so the chart has separate dates to label, while the first keeps the
    // recording's start.
    for (auto& s : sessions) s.figures = session->figures;
    sessions[1].figures.start = "2024-03-26T10:00:00";
    sessions[2].figures.start = "2024-03-27T10:00:00";
    charts::ProgressChart chart(nullptr, "RPATEL", sessions);
    check_shown("progress chart", &chart);
  }
  // The log path is a setting shared by the whole process. It is kept here and put back at the
  // end, and in between the log lies in the test's own folder.
  const auto saved_log = debugwin::Dbg_errorlog_path();
  debugwin::Dbg_errorlog(dir_.path() / "ERRORLOG.txt");
  // Must come before the write to std::cerr, so that the line is caught and there is something for
  // the diagnostics window to show.
  debugwin::Take_stderr();
  std::cerr << "something went wrong\n";
  if (QWidget* w = debugwin::Dbg_window()) {
    check_shown("diagnostics", w);
  } else {
    // ADD_FAILURE records the failure and goes on, where an ASSERT would return and leave stderr
    // taken and the log path pointing into a folder about to be deleted.
    ADD_FAILURE() << "no diagnostics window";
  }
  debugwin::Dbg_kill_topwin();
  debugwin::Restore_all();
  debugwin::Dbg_errorlog(saved_log);
}

// The editor on the demo installation's settings: its pages hold every kind of option
// widget.  Leaving a page with a changed value shows "Data STORED".
TEST_F(ScalingWindows, EveryPreferencesPageDataStoredAndTheFontChooser) {
  auto made = demo::make_demo_installation(dir_.path(), 1);
  ASSERT_TRUE(made) << made.error;
  const PreferencesRun prefs = preferences_run(dir_.path(), std::nullopt);
  PrefSetupOptions options;
  options.basepath = prefs.basepath;
  options.deffilebase = prefs.deffilebase;
  options.allowextra = 1;
  // Results are gathered inside the editor's callback and judged after run_on has returned, so a
  // clipped page cannot end the callback before the windows are closed.
  std::vector<std::pair<QString, QStringList>> pages;
  QStringList stored;
  bool stored_shown = false;
  test::EditorTest::run_on(prefs.deffile, options, [&](QWidget& root, Notebook& nb) {
    for (const QString& page : nb.pagenames()) {
      nb.selectpage(page);
      test::settle_layouts();
      pages.emplace_back(page, test::clipped_controls(&root));
    }
    // A changed value, then another page: the value is stored and the note shown.
    if (auto* entry = test::EditorTest::form(root)->findChild<QLineEdit*>()) entry->setText(entry->text() + "x");
    // Going to page 0 leaves the edited page, which is what triggers the store. The note is then
    // looked up and measured at once, while it is up.
    nb.selectpage(0);
    if (QWidget* note = test::EditorTest::data_stored_window()) {
      stored_shown = true;
      stored = test::clipped_controls(note);
    }
    close_all_windows();
  });
  // Without this count an empty page list would pass, as the loop below would have nothing to
  // check.
  ASSERT_EQ(pages.size(), 3U);
  for (const auto& [page, clipped] : pages)
    EXPECT_TRUE(clipped.isEmpty()) << page.toStdString() << ":\n  " << joined(clipped).toStdString();
  // Tells a note that fits from a note that never came up, since the list is empty in both cases.
  EXPECT_TRUE(stored_shown);
  EXPECT_TRUE(stored.isEmpty()) << "Data STORED:\n  " << joined(stored).toStdString();

  check_modal({"font chooser", titled(QStringLiteral("Font Chooser")), [] {
                 FontChooserDialog chooser;
                 (void)chooser.activate();
               }});
}

}  // namespace
}  // namespace pravex::gui
