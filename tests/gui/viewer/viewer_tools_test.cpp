// The viewer's ways round a long listing: find bar, kind filter, go to time, keys and
// the opening width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "actions/action_listing.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/viewer/viewer.hpp"

namespace pravex::gui {
namespace {

using actions::LineKind;

// A fixture listing: settings, a run with rewards (one folded), keys, marks, a pause.
std::string fixture_listing() {
  using actions::ActionText;
  // Times count 1/256 of a second: 5 * 256 shows as 0:05.00 and 65 * 256 as 1:05.00. The Run line,
  // two steps after the key, falls in the same second. Lines are added in rising time, and the
  // tests below depend on these times and on the wording of the marks.
  std::string out;
  actions::append_item_line(out, 0, ActionText{"Site(0) ", "C4-A2", ""});
  actions::append_item_line(out, 1, ActionText{"Threshold(0) ", "6.5", ""});
  actions::append_item_line(out, 5 * 256, ActionText{"Key", "F5", "Begin/pause feedback"});
  actions::append_item_line(out, 5 * 256 + 2, ActionText{"Run", "", ""});
  actions::append_item_line(out, 7 * 256, ActionText{"reward", "", ""});
  // The summary line takes no time of its own; the filter test expects it to show and hide
  // together with the reward line above it.
  out += actions::summary_line(3);
  actions::append_item_line(out, 65 * 256, ActionText{"Mark ", "", "Eyes closed"});
  actions::append_item_line(out, 70 * 256, ActionText{"Key", "S-F8", "Insert marker."});
  actions::append_item_line(out, 125 * 256, ActionText{"Mark ", "", "eyes open again"});
  actions::append_item_line(out, 130 * 256, ActionText{"Pause", "", ""});
  actions::append_item_line(out, 131 * 256, ActionText{"Quit session", "", ""});
  return out;
}

// A listing line as the viewer shows it, without the blanks around it.
QString shown_line(std::uint32_t time, const char* label, const char* value = "", const char* purpose = "") {
  // Trimmed at both ends just as Shown::lines() trims, so the two compare equal whatever blanks
  // pad the time or close the line.
  return QString::fromLatin1(actions::item_line(time, actions::ActionText{label, value, purpose})).trimmed();
}

// Opens a viewer on a listing and waits until its window is active, since the focus check and the
// key presses need an active window. The check in the constructor is an EXPECT because a fatal
// ASSERT cannot be used in a constructor.
struct Shown {
  explicit Shown(const std::string& listing = fixture_listing()) : viewer(nullptr, listing) {
    viewer.show();
    viewer.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&viewer));
  }
  // The shown text ends with a blank line and a newline, so after splitting and trimming the list
  // closes with two empty strings: the blank line and the piece after the last newline.
  QStringList lines() const {
    QStringList out = viewer.text()->shown_text().split(QLatin1Char('\n'));
    for (QString& l : out) l = l.trimmed();
    return out;
  }
  ViewerWindow viewer;
};

// "eyes" is in two marks, "Eyes closed" and "eyes open again", so the count is 2 until case
// matters.
TEST(ViewerFind, CtrlFOpensTheBarAndCountsIgnoringCase) {
  Shown s;
  EXPECT_FALSE(s.viewer.find_bar()->isVisible());
  QTest::keyClick(s.viewer.text(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(s.viewer.find_bar()->isVisible());
  EXPECT_TRUE(s.viewer.find_bar()->field()->hasFocus());
  QTest::keyClicks(s.viewer.find_bar()->field(), QStringLiteral("eyes"));
  EXPECT_EQ(s.viewer.match_count(), 2);
  EXPECT_EQ(s.viewer.find_bar()->count_label()->text(), QStringLiteral("2 matches"));
  // All matches on screen are marked.
  EXPECT_EQ(s.viewer.text()->visible_marks().size(), 2);

  // The count follows the box at once, without typing again: only "eyes open again" has the small
  // e.
  s.viewer.find_bar()->match_case()->setChecked(true);
  EXPECT_EQ(s.viewer.match_count(), 1);
  s.viewer.find_bar()->field()->setText(QStringLiteral("nowhere"));
  EXPECT_EQ(s.viewer.find_bar()->count_label()->text(), QStringLiteral("No matches"));
  // With no match there is nowhere to go, and find_next says so by returning false.
  EXPECT_FALSE(s.viewer.find_next());
}

// Two matches are enough to see the wrap in both directions. The steps run F5, S-F8, F5 (wrapped),
// S-F8 (wrapped back), F5, and each check depends on where the step before left the caret.
TEST(ViewerFind, NextAndPreviousWrapAndF3Works) {
  Shown s;
  QTest::keyClick(s.viewer.text(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(s.viewer.find_bar()->field(), QStringLiteral("Key"));
  ASSERT_EQ(s.viewer.match_count(), 2);
  QTest::keyClick(s.viewer.find_bar()->field(), Qt::Key_Return);  // Return in the field: next
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("F5"))) << s.viewer.current_line().toStdString();
  EXPECT_EQ(s.viewer.find_bar()->count_label()->text(), QStringLiteral("1 of 2"));
  QTest::keyClick(s.viewer.text(), Qt::Key_F3);
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("S-F8")));
  // A step selects the match itself, not its line.
  EXPECT_EQ(s.viewer.text()->selected_text(), QStringLiteral("Key"));
  QTest::keyClick(s.viewer.text(), Qt::Key_F3);  // wraps to the first
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("F5")));
  QTest::keyClick(s.viewer.text(), Qt::Key_F3, Qt::ShiftModifier);  // and back to the last
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("S-F8")));
  QTest::mouseClick(s.viewer.find_bar()->previous_button(), Qt::LeftButton);
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("F5")));

  // Escape in the bar closes the bar, not the viewer.
  QTest::keyClick(s.viewer.find_bar()->field(), Qt::Key_Escape);
  EXPECT_FALSE(s.viewer.find_bar()->isVisible());
  EXPECT_TRUE(s.viewer.isVisible());
}

TEST(ViewerFilter, ShowsOnlyTheChosenKindsAndLeavesTheListingAlone) {
  const std::string listing = fixture_listing();
  Shown s(listing);
  const QString all = s.viewer.text()->shown_text();
  EXPECT_EQ(all, viewer_text(listing));
  // Only key and mark stay on. "Quit session" goes away with these five as well.
  for (LineKind k : {LineKind::settings, LineKind::run, LineKind::pause, LineKind::reward, LineKind::other})
    s.viewer.kind_toggle(k)->setChecked(false);
  // The two empty strings at the end are the closing blank line, which no kind toggle here takes
  // away, and the piece after the last newline.
  const QStringList want = {shown_line(5 * 256, "Key", "F5", "Begin/pause feedback"),
                            shown_line(65 * 256, "Mark ", "", "Eyes closed"),
                            shown_line(70 * 256, "Key", "S-F8", "Insert marker."),
                            shown_line(125 * 256, "Mark ", "", "eyes open again"),
                            QString(),
                            QString()};
  EXPECT_EQ(s.lines(), want);
  // Every shown line still ends with its blank.
  EXPECT_TRUE(s.viewer.text()->shown_text().startsWith(QStringLiteral(" 0:05.00  Key")));
  EXPECT_TRUE(s.viewer.text()->shown_text().contains(QStringLiteral("feedback \n")));

  s.viewer.kind_toggle(LineKind::key)->setChecked(false);
  s.viewer.kind_toggle(LineKind::reward)->setChecked(true);
  EXPECT_EQ(s.lines(),
            (QStringList{shown_line(7 * 256, "reward"), QString::fromLatin1(actions::summary_line(3)).trimmed(),
                         shown_line(65 * 256, "Mark ", "", "Eyes closed"),
                         shown_line(125 * 256, "Mark ", "", "eyes open again"), QString(), QString()}));
  // Find counts what is shown.
  s.viewer.find_bar()->open();
  s.viewer.find_bar()->field()->setText(QStringLiteral("Key"));
  // The listing still has two Key lines, but the key kind is off, so neither counts.
  EXPECT_EQ(s.viewer.match_count(), 0);

  // Switching on a kind that is already on changes nothing, so the loop can run over all kinds,
  // whatever the steps above left off. The text must then match the first one exactly, order
  // included.
  for (int k = 0; k < actions::kLineKinds; ++k) s.viewer.kind_toggle(static_cast<LineKind>(k))->setChecked(true);
  EXPECT_EQ(s.viewer.text()->shown_text(), all);
  EXPECT_EQ(listing, fixture_listing());
}

TEST(ViewerGoTo, FirstLineAtOrAfterTheTime) {
  Shown s;
  struct Case {
    const char* typed;
    bool found;
    const char* line_has;
  };
  // A line exactly at the time counts: 1:05 finds the mark at 65 s, while 1:06 passes it and takes
  // the key at 70 s. 2:10.5 is past the pause at 130 s and lands on Quit at 131 s. The order of
  // rows matters: 9:00 is after the last line and "later" is no time, so both must leave the caret
  // on Quit, where 2:10.5 put it. 0:06 then shows that the search also finds lines above the
  // caret.
  const Case cases[] = {
      {"1:00", true, "Eyes closed"}, {"1:05", true, "Eyes closed"}, {"1:06", true, "S-F8"},   {"0:00", true, "Site(0)"},
      {"2:10.5", true, "Quit"},      {"9:00", false, "Quit"},       {"later", false, "Quit"}, {"0:06", true, "reward"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.viewer.go_to_time(QString::fromLatin1(c.typed)), c.found) << c.typed;
    EXPECT_TRUE(s.viewer.current_line().contains(QString::fromLatin1(c.line_has)))
        << c.typed << ": " << s.viewer.current_line().toStdString();
  }
  // Filtered away lines are passed over.
  s.viewer.kind_toggle(LineKind::mark)->setChecked(false);
  // 1:00 would stop at the mark at 65 s, but marks are hidden now, so the key at 70 s is the first
  // line left.
  EXPECT_TRUE(s.viewer.go_to_time(QStringLiteral("1:00")));
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("S-F8")));
}

// Answers the "Go to time" question with `typed`.
UiScript& answer_time(UiScript& script, const QString& typed) {
  // The handler runs after this function has returned, so it keeps its own copy of the text; a
  // reference could outlive the caller's temporary string. The script is handed back so that a
  // caller can chain further steps.
  return script.on_window(QStringLiteral("Go to time"), [typed](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    // A fatal check in the lambda leaves only the lambda, which is enough to keep the null pointer
    // from being used below.
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(typed);
    dialog->accept();
  });
}

// The script has to be running before the key is pressed, because the question is answered while
// keyClick is still in progress. 2:00 is 120 s, and the next line is the mark at 125 s.
TEST(ViewerGoTo, CtrlGAsksForTheTime) {
  Shown s;
  UiScript script;
  answer_time(script, QStringLiteral("2:00"));
  script.start();
  QTest::keyClick(s.viewer.text(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(s.viewer.current_line().contains(QStringLiteral("eyes open again")));
}

TEST(ViewerGoTo, SaysWhatTimeItUnderstood) {
  std::string listing;
  for (std::uint32_t minute = 0; minute < 3; ++minute)
    actions::append_item_line(listing, minute * 60 * 256, actions::ActionText{"Run", "", ""});
  ViewerWindow viewer(nullptr, listing);
  viewer.show();
  viewer.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
  struct Case {
    const char* typed;
    const char* understood;
  };
  // A number without a colon is taken as minutes, and the answer says so with the blanks around it
  // dropped. With a colon nothing is added, and an empty minutes part counts as 0. Minutes are not
  // carried into hours, so 600 stays 600:00.00. Text that is no time gives an empty string.
  const Case cases[] = {
      {"1", "1:00.00 (\"1\" read as minutes)"},
      {" 2 ", "2:00.00 (\"2\" read as minutes)"},
      {"1:30", "1:30.00"},
      {":05.5", "0:05.50"},
      {"600", "600:00.00 (\"600\" read as minutes)"},
      {"later", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(understood_time(QString::fromLatin1(c.typed)), QString::fromLatin1(c.understood)) << c.typed;

  // The lines stand at 0, 1 and 2 minutes, so "1" lands on the middle one and leaves a line below
  // for the Down key to move to.
  ASSERT_TRUE(viewer.go_to_time(QStringLiteral("1")));
  EXPECT_EQ(viewer.time_note()->text(), QStringLiteral("Went to 1:00.00 (\"1\" read as minutes)"));
  // A later move leaves that line: the note goes with it.
  QTest::keyClick(viewer.text(), Qt::Key_Down);
  EXPECT_TRUE(viewer.time_note()->text().isEmpty()) << viewer.time_note()->text().toStdString();
  ASSERT_TRUE(viewer.go_to_time(QStringLiteral("1")));

  // Typed through Ctrl+G, "600" is too late: the message says it was taken as minutes.
  QString said;
  // Two windows follow one key press: the question, then the message that nothing was found, since
  // the last line is at 2:00. Both answers are set up before the script starts.
  UiScript script;
  answer_time(script, QStringLiteral("600"));
  script.on(
      "message", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&said](QWidget* w) {
        // Title and text are copied before accept() closes the box, joined by a bar so that one
        // comparison covers both.
        said = w->windowTitle() + "|" + qobject_cast<QMessageBox*>(w)->text();
        qobject_cast<QMessageBox*>(w)->accept();
      });
  script.start();
  QTest::keyClick(viewer.text(), Qt::Key_G, Qt::ControlModifier);
  // Waits for the script instead of asking whether it is done, so the message box need not have
  // been answered by the time keyClick returns.
  ASSERT_TRUE(script.wait()) << script.failure().toStdString();
  EXPECT_EQ(said, QStringLiteral("Go to time|No line is at or after 600:00.00 (\"600\" read as minutes)."));
}

// Each way of closing gets its own window in its own block, as a closed viewer cannot serve for
// the next one. In both, the spy is set before the key so that it counts the signal, which must
// come exactly once.
TEST(ViewerKeys, CtrlHomeEndEscapeAndReturnOnDone) {
  std::string long_listing;
  for (std::uint32_t i = 0; i < 500; ++i)
    actions::append_item_line(long_listing, i * 256, actions::ActionText{"Run", "", ""});
  {
    Shown s(long_listing);
    QTest::keyClick(s.viewer.text(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(s.viewer.text()->at_end());
    // The last lines are in view (the closing blank line may sit just below).
    EXPECT_GE(s.viewer.text()->verticalScrollBar()->value(), s.viewer.text()->verticalScrollBar()->maximum() - 1);
    // Shows that 500 lines really overflow the view; if nothing could scroll, the checks of the
    // scroll bar's value would hold without the keys doing anything.
    EXPECT_GT(s.viewer.text()->verticalScrollBar()->maximum(), 0);
    QTest::keyClick(s.viewer.text(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(s.viewer.text()->verticalScrollBar()->value(), 0);
    QSignalSpy closed(&s.viewer, &ViewerWindow::closed);
    QTest::keyClick(s.viewer.text(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(s.viewer.isVisible());
  }
  {
    Shown s(long_listing);
    QSignalSpy closed(&s.viewer, &ViewerWindow::closed);
    s.viewer.done_button()->setFocus();
    QTest::keyClick(s.viewer.done_button(), Qt::Key_Return);
    EXPECT_EQ(closed.count(), 1);
  }
}

TEST(ViewerSize, WideEnoughForTheLongestLineWithinTheScreen) {
  const std::string wide = " 0:01.00  Mark                                 " + std::string(120, 'w') + "\n";
  Shown s(wide);
  const QFontMetrics metrics(s.viewer.text()->font());
  // trimmed() drops the leading blank along with the newline, so this measure is one character
  // short of the shown row: a lower bound for the width.
  const int line = metrics.horizontalAdvance(QString::fromLatin1(wide.c_str()).trimmed() + QStringLiteral(" "));
  // Measured on the viewport, the part that shows text, as the window's full width also takes in
  // what lies around it. On a narrow screen the screen's width less 80 is all that is asked.
  EXPECT_GE(s.viewer.text()->viewport()->width(), std::min(line, s.viewer.screen()->availableGeometry().width() - 80));
  EXPECT_LE(s.viewer.width(), screen_room(&s.viewer).width());
  // Nothing to scroll sideways when the screen (less the window's frame) is wide enough.
  if (line < screen_room(&s.viewer).width() - 80) {
    // On a narrower screen the line may not fit and a sideways range is right, so this is checked
    // only when there is room.
    EXPECT_EQ(s.viewer.text()->horizontalScrollBar()->maximum(), 0);
  }

  // 5000 characters are far wider than a usual screen, so here the limit of the screen, not the
  // longest line, must set the width.
  Shown huge(" 0:01.00  Mark " + std::string(5000, 'w') + "\n");
  EXPECT_LE(huge.viewer.width(), huge.viewer.screen()->availableGeometry().width());
}

}  // namespace
}  // namespace pravex::gui
