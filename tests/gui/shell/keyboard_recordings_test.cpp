// The recording list and the whole range road by keyboard alone: long lines shown whole
// (the list scrolls sideways), typing finds a line, Return chooses the selected line
// unless a button has the focus, and `pravex --select-range` through the pickers prints a
// path that exists on disk.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <sstream>

#include "../common/keyboard.hpp"
#include "demo/demo.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "gui/shell/select_range_command.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// The long line is neither the first nor the last: a list that measured one line for all
// cut the others with "..." and had nothing to scroll to.  In the toolkit's font (every
// line measured) and in the lists' fixed font (the longest line measured).
TEST(KeyboardRecordings, LongLinesShownWholeAndScrollSideways) {
  const QString long_line =
      QStringLiteral("smr  2024-03-25 10:00  {40:00}  ") + QString(300 - 36, QLatin1Char('x')) + QStringLiteral(".RAW");
  ASSERT_EQ(long_line.size(), 300);
  const std::vector<std::string> clist = {"smr  2024-03-24", long_line.toStdString(), "at   2024-03-26 \xe9t\xe9"};
  config::Edict fixed;
  fixed.FIXFONT = config::FixedFont{"Lucida Console", 10};
  RootWindow root;
  for (const config::Edict* edict :
       {static_cast<const config::Edict*>(nullptr), static_cast<const config::Edict*>(&fixed)}) {
    SCOPED_TRACE(edict ? "fixed font" : "toolkit font");
    SelDlg dialog(&root, QStringLiteral("Recordings"), clist, edict, 0, 1);
    ListDialog* d = dialog.dialog();
    d->show();
    QApplication::processEvents();
    CharWidthList* list = d->list();
    // What the view paints: the line's text in its rectangle, cut as the list's mode says.
    const QRect rect = list->visualItemRect(list->item(1));
    const QString painted = list->fontMetrics().elidedText(long_line, list->textElideMode(), rect.width());
    EXPECT_FALSE(painted.contains(QChar(0x2026))) << painted.toStdString();
    EXPECT_EQ(painted, long_line);
    EXPECT_GE(rect.width(), list->fontMetrics().horizontalAdvance(long_line));
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // Scrolled to the far side, the end of the line (the file name) is in view.
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    EXPECT_LE(list->visualItemRect(list->item(1)).right(), list->viewport()->width());
    d->close();
  }
}

// Return on the list chooses the selected line, as a double click does; with the focus on
// a button it presses that button (Cancel cancels).  In both modes of the dialog.
TEST(KeyboardRecordings, ReturnChoosesTheSelectedLineOrPressesTheFocusedButton) {
  const std::vector<std::string> clist = {"smr  2024-03-24 09:00", "smr  2024-03-25 10:00", "at   2024-03-26 11:00"};
  RootWindow root;
  struct Case {
    const char* name;
    int entire;
    const char* focused_button;  // Tab to this button first; null: Return on the list
    const char* ended_with;
  };
  for (const Case& c :
       {Case{"entire mode, on the list", 1, nullptr, kEntireFile},
        Case{"full mode, on the list", 0, nullptr, kEntireFile}, Case{"entire mode, on Cancel", 1, kCancel, kCancel},
        Case{"full mode, on Cancel", 0, kCancel, kCancel}}) {
    SCOPED_TRACE(c.name);
    SelDlg dialog(&root, QStringLiteral("Recordings"), clist, nullptr, 0, c.entire);
    UiScript script;
    script.on_window(QStringLiteral("Recordings"), [&c](QWidget* w) {
      test::press(w, Qt::Key_Down);  // from the first line to the second
      if (c.focused_button && !test::tab_to_button(w, QString::fromLatin1(c.focused_button)))
        ADD_FAILURE() << "Tab does not reach " << c.focused_button;
      test::press(w, Qt::Key_Return);
      if (w->isVisible()) {
        ADD_FAILURE() << "Return left the dialog open";
        close_all_windows();
      }
    });
    script.start();
    dialog.Activate();
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    ASSERT_TRUE(dialog.button());
    EXPECT_EQ(*dialog.button(), QString::fromLatin1(c.ended_with));
    EXPECT_EQ(dialog.selection(), std::vector<std::string>{"smr  2024-03-25 10:00"});
  }
}

// A damaged recording is listed greyed after the others and cannot be chosen: the keys
// that go to the last line (End, Page Down, Down past the end) stop on the last recording
// that can be chosen, and Return takes that one, never the line that was selected before.
TEST(KeyboardRecordings, KeysToTheEndStopOnTheLastRecordingThatCanBeChosen) {
  const std::vector<std::string> clist = {"smr  2024-03-24 09:00", "smr  2024-03-25 10:00", "at   2024-03-26 11:00"};
  const std::vector<common::Outcome> left_out = {common::in_file(
      common::failed_at_byte(common::ReadStatus::truncated, 570, "runs past the end of the file"), "SMR/24032701.RAW")};
  RootWindow root;
  struct Case {
    const char* name;
    std::vector<Qt::Key> keys;
    std::string chosen;
  };
  const Case cases[] = {
      {"End", {Qt::Key_End}, "at   2024-03-26 11:00"},
      {"Page Down", {Qt::Key_PageDown}, "at   2024-03-26 11:00"},
      {"Down past the end", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "at   2024-03-26 11:00"},
      {"End, then Up", {Qt::Key_End, Qt::Key_Up}, "smr  2024-03-25 10:00"},
      {"End, then Home", {Qt::Key_End, Qt::Key_Home}, "smr  2024-03-24 09:00"},
      // What typing matches on a greyed line ("not listed: ...") is no recording.
      {"Down, then typing", {Qt::Key_Down, Qt::Key_N}, "smr  2024-03-25 10:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelDlg dialog(&root, QStringLiteral("Recordings"), clist, nullptr, 0, 1, left_out);
    UiScript script;
    script.on_window(QStringLiteral("Recordings"), [&c](QWidget* w) {
      for (Qt::Key key : c.keys) test::press(w, key);
      test::press(w, Qt::Key_Return);
      if (w->isVisible()) {
        ADD_FAILURE() << "Return left the dialog open";
        close_all_windows();
      }
    });
    script.start();
    dialog.Activate();
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    EXPECT_EQ(dialog.selection(), std::vector<std::string>{c.chosen});
  }
}

// Typing the date finds the line; Tab to a button and Return press it with that line.
TEST(KeyboardRecordings, TypedDateThenFocusedButtonByReturn) {
  const std::vector<std::string> clist = {"smr  2024-03-24 09:00", "smr  2024-03-25 10:00", "at   2024-03-26 11:00"};
  RootWindow root;
  struct Case {
    const char* button;
    Qt::Key key;
  };
  for (const Case& c : {Case{kPartialFile, Qt::Key_Return}, Case{kEntireFile, Qt::Key_Return},
                        Case{kCancel, Qt::Key_Return}, Case{kPartialFile, Qt::Key_Space}}) {
    SCOPED_TRACE(c.button);
    SelDlg dialog(&root, QStringLiteral("Recordings"), clist, nullptr, 0, 0);
    UiScript script;
    script.on_window(QStringLiteral("Recordings"), [&c](QWidget* w) {
      test::type(w, QStringLiteral("2024-03-25"));
      if (!test::tab_to_button(w, QString::fromLatin1(c.button))) ADD_FAILURE() << "Tab does not reach " << c.button;
      test::press(w, c.key);
    });
    script.start();
    dialog.Activate();
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    ASSERT_TRUE(dialog.button());
    EXPECT_EQ(*dialog.button(), QString::fromLatin1(c.button));
    EXPECT_EQ(dialog.selection(), std::vector<std::string>{"smr  2024-03-25 10:00"});
  }
}

// Client, recording and range chosen by keys; the printed path is the file as it is on
// disk (its folders' case included), not the list's lower-case protocol folder.
TEST(KeyboardRecordings, SelectRangeByKeysPrintsThePathOnDisk) {
  pravex::test::TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir.path(), 1));
  RootWindow root;
  UiScript script(20000);
  script.on_window(QStringLiteral("Select client"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    // The line of RPatel's SMR protocol, reached by arrows from the top.
    for (int i = 0; d && i < d->list()->count() && !d->list()->currentItem()->text().startsWith("SMR  RPatel"); ++i)
      test::press(w, Qt::Key_Down);
    test::press(w, Qt::Key_Return);
  });
  script.on_window(QStringLiteral("Select file to replay"), [](QWidget* w) {
    test::type(w, QStringLiteral("2024-03-25"));
    if (!test::tab_to_button(w, QString::fromLatin1(kPartialFile))) ADD_FAILURE() << "Tab does not reach the button";
    test::press(w, Qt::Key_Return);
  });
  script.on(
      "range window",
      [](QWidget* w) {
        auto* range = qobject_cast<RangeWindow*>(w);
        return range != nullptr && range->ready();
      },
      [](QWidget* w) {
        for (int i = 0; i < 10; ++i) test::press(w, Qt::Key_Right);
        test::press(w, Qt::Key_BracketLeft);
        test::press(w, Qt::Key_Return);
      });
  script.start();
  std::ostringstream out, err;
  const int code = run_select_range(root, dir.path(), std::nullopt, out, err);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  ASSERT_EQ(code, 0) << err.str();
  const std::string line = out.str();
  const std::string path = line.substr(0, line.find('\t'));
  EXPECT_TRUE(fs::exists(path)) << line;
  EXPECT_NE(path.find("24032501.RAW"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("\t1\n")) << line;
}

}  // namespace
}  // namespace pravex::gui
