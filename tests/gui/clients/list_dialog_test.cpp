// The shared selection dialog: how each way of ending it is recorded.
#include "gui/common/list_dialog.hpp"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "gui/common/geometry.hpp"
#include "modal_answer.hpp"

namespace pravex::gui {
namespace {

using test::answer;

// Shared setup for the tests below. `default_button` is an index into `buttons`: 0 makes "OK" the
// one Return presses, and nullopt leaves Return without a target.
ListDialogSetup two_buttons(std::optional<int> default_button) {
  ListDialogSetup setup;
  setup.title = "Pick";
  setup.buttons = {{"OK", ""}, {"Cancel", "lightblue"}};
  setup.default_button = default_button;
  // Names the button a double click counts as, so `endedWith()` gives "OK" although no button was
  // clicked.
  setup.double_click = QString("OK");
  // Width x height + x + y: 800 by 510 at 0,25. The freeze test compares against these numbers.
  setup.geometry = "=800x510+0+25";
  return setup;
}

const QStringList kLines = {"alpha", "beta", "gamma", "delta"};

// The click point is in viewport coordinates, so the row has to be laid out and in view when this
// runs.
void double_click_row(QListWidget* list, int row) {
  const QRect rect = list->visualItemRect(list->item(row));
  // The view acts on a double click only at the line the last press went to, as a real
  // double click's first press does.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// One way to end the dialog and what it must leave behind. `button` is nullopt when no button
// ended it; `rows` is the selection at that moment, whichever way it ended.
struct EndCase {
  const char* name;
  std::function<void(ListDialog*)> act;
  std::optional<QString> button;
  std::vector<int> rows;
};

TEST(ListDialog, RecordsHowItEnded) {
  const std::vector<EndCase> cases = {
      {"OK with a line",
       [](ListDialog* d) {
         d->list()->setCurrentRow(2);
         QTest::mouseClick(d->button("OK"), Qt::LeftButton);
       },
       QString("OK"),
       {2}},
      {"OK without a line",
       [](ListDialog* d) { QTest::mouseClick(d->button("OK"), Qt::LeftButton); },
       QString("OK"),
       {}},
      {"Cancel keeps the selection",
       [](ListDialog* d) {
         // Selected first, so that the expected {1} shows Cancel leaves the selection alone.
         // Callers must therefore look at `endedWith()` before using the rows.
         d->list()->setCurrentRow(1);
         QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
       },
       QString("Cancel"),
       {1}},
      {"close box",
       [](ListDialog* d) {
         d->list()->setCurrentRow(1);
         d->close();
       },
       std::nullopt,
       {1}},
      {"Escape", [](ListDialog* d) { QTest::keyClick(d->list(), Qt::Key_Escape); }, std::nullopt, {}},
      {"double click", [](ListDialog* d) { double_click_row(d->list(), 3); }, QString("OK"), {3}},
      {"Return chooses the default button",
       [](ListDialog* d) {
         d->list()->setCurrentRow(0);
         QTest::keyClick(d->list(), Qt::Key_Return);
       },
       QString("OK"),
       {0}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so no selection or ending carries over from the one before.
    ListDialog dialog(nullptr, two_buttons(0), kLines);
    // Armed before `activate()`, which returns only once the dialog has ended. `a` must outlive
    // that call, because its destructor stops the polling timer.
    auto a = answer<ListDialog>(c.act);
    dialog.activate();
    EXPECT_TRUE(a->answered());
    EXPECT_EQ(dialog.endedWith(), c.button);
    EXPECT_EQ(dialog.selectedRows(), c.rows);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(ListDialog, ReturnDoesNothingWithoutDefaultButton) {
  ListDialog dialog(nullptr, two_buttons(std::nullopt), kLines);
  bool still_open = false;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    d->list()->setCurrentRow(0);
    QTest::keyClick(d->list(), Qt::Key_Return);
    // Gives a wrongly triggered close time to take effect before visibility is read. The polling
    // timer fires during this wait but does not run the action again.
    QTest::qWait(20);
    still_open = d->isVisible();
    // Return left the dialog open, so something else has to end it, or `activate()` would wait
    // until the deadline.
    QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
  });
  dialog.activate();
  EXPECT_TRUE(still_open);
  EXPECT_EQ(dialog.endedWith(), QString("Cancel"));
}

TEST(ListDialog, PreselectionSelectsAndShowsTheLine) {
  QStringList many;
  // Enough lines that row 400 cannot be in view without scrolling: in a window 510 high, 401 rows
  // would have little more than one pixel each.
  for (int i = 0; i < 500; ++i) many << QString("line %1").arg(i);
  ListDialog dialog(nullptr, two_buttons(0), many);
  dialog.preselect(400);
  bool visible = false;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    QTest::qWait(20);
    const QRect item = d->list()->visualItemRect(d->list()->item(400));
    visible = d->list()->viewport()->rect().intersects(item);
    QTest::mouseClick(d->button("OK"), Qt::LeftButton);
  });
  dialog.activate();
  EXPECT_TRUE(visible);
  EXPECT_EQ(dialog.selectedRows(), std::vector<int>{400});

  // Valid rows of `kLines` are 0 to 3, so -1 and 99 must both be ignored and OK then reports an
  // empty selection.
  ListDialog none(nullptr, two_buttons(0), kLines);
  none.preselect(-1);
  none.preselect(99);
  auto b = answer<ListDialog>([](ListDialog* d) { QTest::mouseClick(d->button("OK"), Qt::LeftButton); });
  none.activate();
  EXPECT_TRUE(none.selectedRows().empty());
}

TEST(ListDialog, FrozenDialogSnapsBackAndUnfrozenMoves) {
  for (bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "frozen" : "free");
    ListDialogSetup setup = two_buttons(0);
    setup.freeze = freeze;
    ListDialog dialog(nullptr, setup, kLines);
    QString placed, after_move;
    auto a = answer<ListDialog>([&](ListDialog* d) {
      QTest::qWait(20);
      placed = current_geometry_text(d);
      d->move(120, 140);
      d->resize(500, 300);
      // With the move above, a free dialog ends at "500x300+120+140"; a frozen one must return to
      // "800x510+0+25" within the wait.
      QTest::qWait(50);
      after_move = current_geometry_text(d);
      QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
    });
    dialog.activate();
    EXPECT_EQ(placed, "800x510+0+25");
    EXPECT_EQ(after_move, freeze ? QString("800x510+0+25") : QString("500x300+120+140"));
  }
}

TEST(ListDialog, ButtonColoursAndListWidth) {
  ListDialogSetup setup = two_buttons(0);
  setup.width_chars = 70;
  ListDialog dialog(nullptr, setup, kLines);
  EXPECT_EQ(dialog.button("Cancel")->palette().color(QPalette::Button), QColor("lightblue"));
  EXPECT_EQ(dialog.list()->widthChars(), 70);
  // `width_chars` is measured in widths of "0": at 8 pixels each, 70 characters need at least 560.
  const int char_width = dialog.list()->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  EXPECT_GE(dialog.list()->sizeHint().width(), 70 * char_width);
  EXPECT_TRUE(dialog.list()->uniformItemSizes());
  EXPECT_EQ(dialog.list()->selectionMode(), QAbstractItemView::SingleSelection);
}

}  // namespace
}  // namespace pravex::gui
