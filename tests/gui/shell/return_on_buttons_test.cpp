// Return on a focused button presses that button, in every window of the tool: each
// window is opened as a user opens it, and every button in it is focused and given Return
// (see return_walk.hpp).  A window with a Return of its own (the range window's OK, a
// dialog's default button) must not take the key from the focused button.  On the way,
// Tab is pressed through each window from its first control: it must go as the window
// reads (rows top to bottom, left to right) and leave every field it enters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <iostream>

#include "../clients/existing_client.hpp"
#include "../common/clipping.hpp"
#include "../common/keyboard.hpp"
#include "../common/return_walk.hpp"
#include "../prefs_editor/editor_fixture.hpp"
#include "clients/environment.hpp"
#include "demo/demo.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/clients/client_prompts.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/clients/protocol_dialogs.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/debugwin/debug_win.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/run_preferences.hpp"
#include "gui/report/report_commands.hpp"
#include "gui/review/review_window.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/installation_choice.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/startup.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"
#include "review/review_recording.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// One window to walk. `open` must block until its window is closed: walk_modal checks the script
// right after `open` returns and does not wait for it.
struct ModalCase {
  const char* name;
  UiScript::Match match;
  std::function<void()> open;
};

// The title is copied into the matcher, which outlives this call. The whole title must be equal,
// so a window that adds a client code to its title needs that code passed in as well.
UiScript::Match titled(const QString& title) {
  return [title](QWidget* w) { return w->windowTitle() == title; };
}

// Opens the window, and walks it from inside the script while `open` is still waiting. The action
// may use `wrong` and `c` by reference because it runs before this function returns.
void walk_modal(const ModalCase& c) {
  SCOPED_TRACE(c.name);
  QStringList wrong;
  UiScript script(10000);
  script.on(QString::fromLatin1(c.name), c.match, [&](QWidget* w) {
    // Pending show and layout events are handled first, since the Tab check depends on where the
    // controls finally stand.
    QApplication::processEvents();
    int pressed = 0;
    // The Tab check fills the list and the Return walk appends to it, so one run reports both
    // kinds of fault.
    wrong = test::tab_out_of_reading_order(w);
    wrong << test::return_walk(w, &pressed);
    // Without this line a window in which no button was found would pass, because an empty list of
    // complaints counts as success.
    if (pressed == 0) wrong << QStringLiteral("no button walked");
    // Ends the blocking `open`. It closes every window and not just `w`, as a button pressed
    // during the walk may have left another one open.
    close_all_windows();
  });
  script.start();
  c.open();
  // finished() comes first: if the window never appeared, the action did not run and `wrong` is
  // empty, which alone would look like a pass.
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(wrong.isEmpty()) << c.name << ":\n  " << wrong.join(QStringLiteral("\n  ")).toStdString();
}

// `reading_order`: Tab is walked too (a window of side-by-side panes reads by pane, not
// by rows, and is walked by its own tests).
void walk_shown(const char* name, QWidget* window, bool reading_order = true) {
  // For windows that are shown without blocking, so the walk runs here directly and no script is
  // needed. The caller keeps ownership of the window and closes it.
  SCOPED_TRACE(name);
  window->show();
  // A failed ASSERT leaves only this function; the calling test goes on, which lets it still clean
  // up after the window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Keyboard focus belongs to the active window, so the window is activated before a key is sent.
  window->activateWindow();
  QApplication::processEvents();
  int pressed = 0;
  QStringList wrong;
  if (reading_order) wrong = test::tab_out_of_reading_order(window);
  wrong << test::return_walk(window, &pressed);
  EXPECT_GT(pressed, 0) << name;
  EXPECT_TRUE(wrong.isEmpty()) << name << ":\n  " << wrong.join(QStringLiteral("\n  ")).toStdString();
}

// From `first`, the push buttons Tab reaches next to one another: each must stand right of
// the one before, as the row is seen.  What went wrong, one line a step.
QStringList tab_along_row(QWidget* window, QPushButton* first, int buttons) {
  // `buttons` counts the first one too: a row of 5 means four Tab presses. The row must therefore
  // hold at least that many buttons that take focus, one after another.
  QStringList wrong;
  first->setFocus(Qt::TabFocusReason);
  QWidget* before = first;
  for (int i = 1; i < buttons; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* now = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // Stops here because there is no button left to compare with: `before` must stay a push button
    // for the casts in the messages.
    if (now == nullptr) {
      wrong << QStringLiteral("Tab leaves the row after \"%1\"").arg(qobject_cast<QPushButton*>(before)->text());
      break;
    }
    // Positions are mapped to the window, since buttons in different containers have x values that
    // cannot be compared directly. Equal counts as wrong too: from x = 90 to another button at x =
    // 90 is a step up or down, not along the row.
    if (now->mapTo(window, QPoint()).x() <= before->mapTo(window, QPoint()).x())
      wrong << QStringLiteral("Tab goes from \"%1\" back to \"%2\"")
                   .arg(qobject_cast<QPushButton*>(before)->text(), now->text());
    before = now;
  }
  return wrong;
}

// Each test gets its own fixture object, and with it a new temporary folder, so recordings and
// clients put there do not reach the next test.
class ReturnOnButtons : public ::testing::Test {
 protected:
  pravex::test::TempDir dir_;
};

TEST_F(ReturnOnButtons, ShellWindows) {
  // Declared before the cases, which capture it by reference and use it as the parent of the
  // windows they open.
  RootWindow root;
  show_root(root);
  const std::vector<ModalCase> cases = {
      {"main menu", titled(QString::fromLatin1(kMenuTitle)), [&root] { run_main_menu(&root); }},
      {"options", titled(QString::fromLatin1(kOptionsTitle)),
       [&root] {
         // Built inside `open`, so the dialog exists only for its own case; exec() returns when
         // the walk closes the windows.
         OptionsDialog d(&root, config::ConfigDict{});
         d.exec();
       }},
      {"message box", titled(QStringLiteral("Replace")),
       [&root] {
         MessageDialog m(&root, QStringLiteral("Replace"), QStringLiteral("Replace the file?"),
                         {QStringLiteral("Replace"), QStringLiteral("Keep"), QStringLiteral("Cancel")},
                         ButtonSide::bottom, 0);
         m.run();
       }},
  };
  for (const auto& c : cases) walk_modal(c);
}

TEST_F(ReturnOnButtons, ViewerAndReviewWindows) {
  // The viewer gets a block of its own so that it is destroyed before the review window opens.
  const auto recording = pravex::test::put_review_recording(dir_.path() / "24032501.RAW");
  {
    ViewerSource source;
    source.recording = recording;
    ViewerWindow viewer(nullptr, std::string(" 0:00.00 Run\r\n 0:05.00 Key DOWN\r\n"), QStringLiteral("Listing"),
                        source);
    viewer.offer_services(linked_viewer_services());
    // An empty callback is enough to offer the review: the button can then be pressed with Return
    // without opening another window in the middle of the walk.
    viewer.offer_review([] {});
    int pressed = 0;
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    // The walk is called directly and not through walk_shown, because the number of buttons
    // pressed is checked against a minimum here and not just against zero.
    const QStringList wrong = test::return_walk(&viewer, &pressed);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();
    // Save, Export, Chart, Review EEG and Done.
    EXPECT_GE(pressed, 5);
  }
  auto loaded = review::load_review(recording);
  ASSERT_TRUE(loaded) << loaded.outcome.message();
  ReviewWindow review(nullptr, std::move(*loaded.value));
  walk_shown("session review", &review, false);
}

TEST_F(ReturnOnButtons, TabGoesAlongTheButtonRowsAsSeen) {
  const auto recording = pravex::test::put_review_recording(dir_.path() / "24032501.RAW");
  ViewerSource source;
  source.recording = recording;
  ViewerWindow viewer(nullptr, std::string(" 0:00.00 Run\r\n"), QStringLiteral("Listing"), source);
  viewer.offer_services(linked_viewer_services());
  viewer.offer_review([] {});
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  viewer.activateWindow();
  // Waits for real activation. Until a window of the program is active,
  // QApplication::focusWidget() can be null, and tab_along_row sends its keys to that widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
  // Save, Chart, Export, Review EEG, Done.
  QStringList wrong = tab_along_row(&viewer, viewer.save_button(), 5);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();
  // Closed before the range window opens, so that the second half has the focus to itself. `wrong`
  // is emptied as well, since the same list is used for both rows.
  viewer.close();

  RootWindow root;
  show_root(root);
  wrong.clear();
  UiScript script(10000);
  script.on(
      "range window",
      [](QWidget* w) {
        // The class alone is not enough: the window matches only once ready() is true, so the row
        // is not walked before that.
        auto* range = qobject_cast<RangeWindow*>(w);
        return range != nullptr && range->ready();
      },
      [&](QWidget* w) {
        auto* range = qobject_cast<RangeWindow*>(w);
        // Three buttons, so two Tab presses, starting from the EDF+ button and not from the first
        // control of the window.
        wrong = tab_along_row(range, range->edf_button(), 3);  // EDF+..., OK, Cancel
        close_all_windows();
      });
  script.start();
  (void)SelectRawRange(&root, recording, kRangeWithTraces);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();
}

TEST_F(ReturnOnButtons, RangeWindowAndRecordingList) {
  const auto recording = pravex::test::put_review_recording(dir_.path() / "24032501.RAW");
  RootWindow root;
  show_root(root);
  // The cast gives null for any other kind of window, so the matcher can be tried on whatever is
  // open.
  const auto range_ready = [](QWidget* w) {
    auto* range = qobject_cast<RangeWindow*>(w);
    return range != nullptr && range->ready();
  };
  // Kept outside the cases, because the recording list's case captures the lines by reference and
  // reads them only when walk_modal opens it.
  const std::vector<std::string> lines = {"smr  2024-03-25 10:00  24032501.RAW  60 s",
                                          "smr  2024-03-26 10:00  24032601.RAW  45 s"};
  const std::vector<ModalCase> cases = {
      {"range window", range_ready, [&] { (void)SelectRawRange(&root, recording, kRangeWithTraces); }},
      {"recording list", titled(QStringLiteral("Recordings")),
       [&] { SelDlg(&root, QStringLiteral("Recordings"), lines, nullptr, 1, 0).Activate(); }},
  };
  for (const auto& c : cases) walk_modal(c);
}

TEST_F(ReturnOnButtons, ClientWindows) {
  const config::Edict edict = config::default_edict(dir_.path());
  // The client is written before any window opens, so the client list has an entry to show.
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
      {"protocol question", titled(QStringLiteral("Choosing protocol class")), [&] { (void)SelectProtocol(&root); }},
  };
  for (const auto& c : cases) walk_modal(c);

  // The sex question comes after the name and the date, taken here as they stand.
  QStringList wrong;
  int pressed = 0;
  UiScript script(10000);
  // The steps stand in the order the questions come. Each title is a fixed text followed by the
  // client code, here "ZZ9". Return accepts the name and the date passed to getfulldob below.
  script.on_window(QString::fromLatin1(kFullNameTitle) + QStringLiteral("ZZ9"),
                   [](QWidget* w) { test::press(w, Qt::Key_Return); });
  script.on_window(QString::fromLatin1(kDateTitle) + QStringLiteral("ZZ9"),
                   [](QWidget* w) { test::press(w, Qt::Key_Return); });
  script.on_window(QString::fromLatin1(kSexTitle) + QStringLiteral("ZZ9"), [&](QWidget* w) {
    wrong = test::tab_out_of_reading_order(w);
    wrong << test::return_walk(w, &pressed);
    // The question is left without a chosen answer, which is why the result of getfulldob is
    // thrown away.
    close_all_windows();
  });
  script.start();
  (void)detail::getfulldob(&root, QStringLiteral("ZZ9"), std::string("Zed Zo"), std::string("01/02/1990"));
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  // An exact count, unlike the other walks: a button that was skipped, or a new one, fails here
  // even if the buttons that were pressed behaved.
  EXPECT_EQ(pressed, 3);  // Male, Female, Cancel
  EXPECT_TRUE(wrong.isEmpty()) << "sex question:\n  " << wrong.join(QStringLiteral("\n  ")).toStdString();
  clients::ResetEdict();
}

// The charts (their "Report…" button; the chart's own keys are walked in the charts'
// tests) and the report dialogs they open.
TEST_F(ReturnOnButtons, ChartsAndReports) {
  // The installation is made in the temporary folder itself, so its paths begin directly with
  // CLIENTS, and the folder doubles as the base path for the reports.
  auto made = demo::make_demo_installation(dir_.path(), 1);
  ASSERT_TRUE(made) << made.error;
  const fs::path recording = dir_.path() / "CLIENTS" / "JDOE" / "SMR" / "24011301.RAW";
  RootWindow root;
  show_root(root);
  // Matches by the class name known to Qt, which must be written with its full namespace.
  // Visibility is required as well, so a chart that is built but not yet shown does not match.
  const auto is_a = [](const char* class_name) {
    return [class_name](QWidget* w) { return w->isVisible() && w->inherits(class_name); };
  };
  const charts::ProgressPlaces places{dir_.path() / "CLIENTS", {}, dir_.path() / "CLIENTS"};
  const std::vector<ModalCase> cases = {
      {"session chart", is_a("pravex::gui::charts::SessionChart"),
       [&] { charts::show_session_chart(&root, recording, linked_chart_services()); }},
      {"progress chart", is_a("pravex::gui::charts::ProgressChart"),
       [&] { charts::show_progress_chart(&root, places, "JDOE", {}, linked_chart_services()); }},
      {"session report", titled(QStringLiteral("Session report")),
       [&] { report::show_session_report(&root, recording, dir_.path()); }},
      {"progress report", titled(QStringLiteral("Progress report")),
       [&] { report::show_progress_report(&root, dir_.path(), "JDOE"); }},
  };
  for (const auto& c : cases) walk_modal(c);
}

// Where the tool finds no installation, and the prompts of a new client.
TEST_F(ReturnOnButtons, FirstStartAndClientPrompts) {
  RootWindow root;
  show_root(root);
  // The folder "none" is never created, which fits the `missing` state passed with it. Both
  // prompts start from an empty value.
  const std::vector<ModalCase> cases = {
      {"no installation", titled(QString::fromLatin1(kInstallationTitle)),
       [&] { (void)ask_for_installation(&root, dir_.path() / "none", config::InstallationState::missing, {}); }},
      {"full name prompt", titled(QString::fromLatin1(kFullNameTitle) + QStringLiteral("ZZ9")),
       [&] { (void)make_name_prompt(&root, QStringLiteral("ZZ9"), QString())->ask(); }},
      {"date of birth prompt", titled(QString::fromLatin1(kDateTitle) + QStringLiteral("ZZ9")),
       [&] { (void)make_date_prompt(&root, QStringLiteral("ZZ9"), QString())->ask(); }},
  };
  for (const auto& c : cases) walk_modal(c);
}

TEST_F(ReturnOnButtons, Diagnostics) {
  // The log path is shared by the whole process, so it is kept here and put back at the end.
  const auto saved_log = debugwin::Dbg_errorlog_path();
  // The log is pointed into the temporary folder before stderr is taken over, and the line on
  // std::cerr comes after both, so that the message passes through the diagnostics.
  debugwin::Dbg_errorlog(dir_.path() / "ERRORLOG.txt");
  debugwin::Take_stderr();
  std::cerr << "something went wrong\n";
  if (QWidget* w = debugwin::Dbg_window()) {
    walk_shown("diagnostics", w);
  } else {
    // Records the failure without returning, so the steps below still run.
    ADD_FAILURE() << "no diagnostics window";
  }
  // Undone before the fixture removes its folder: the window goes first, then the streams are
  // restored, and last the log path, so nothing goes on pointing into a deleted folder.
  debugwin::Dbg_kill_topwin();
  debugwin::Restore_all();
  debugwin::Dbg_errorlog(saved_log);
}

TEST_F(ReturnOnButtons, PreferencesAndFontChooser) {
  auto made = demo::make_demo_installation(dir_.path(), 1);
  ASSERT_TRUE(made) << made.error;
  const PreferencesRun prefs = preferences_run(dir_.path(), std::nullopt);
  PrefSetupOptions options;
  options.basepath = prefs.basepath;
  options.deffilebase = prefs.deffilebase;
  options.allowextra = 1;
  QStringList wrong;
  int pressed = 0;
  test::EditorTest::run_on(prefs.deffile, options, [&](QWidget& root, Notebook& nb) {
    // Each page has to be selected before it is walked, because the controls of the other pages
    // are hidden. The layouts are settled after every change, since a page gets its final geometry
    // only once it is shown.
    for (const QString& page : nb.pagenames()) {
      nb.selectpage(page);
      test::settle_layouts();
      // Counted page by page and summed, and each complaint is given its page's name, so a failure
      // says where to look. Only Return is walked here, not Tab.
      int on_page = 0;
      for (const QString& line : test::return_walk(&root, &on_page)) wrong << page + QStringLiteral(": ") + line;
      pressed += on_page;
    }
    close_all_windows();
  });
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();
  EXPECT_GT(pressed, 3);
  // Walked after the editor has closed, as a case of its own. The chooser has no parent window
  // and, like the other cases, activate() blocks until the walk closes it.
  walk_modal({"font chooser", titled(QStringLiteral("Font Chooser")), [] {
                FontChooserDialog chooser;
                (void)chooser.activate();
              }});
}

}  // namespace
}  // namespace pravex::gui
