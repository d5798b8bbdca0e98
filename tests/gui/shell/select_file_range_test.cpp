// The full mode of the recording picker handing over to the range selection, and
// `pravex --select-range` on its own.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <sstream>

#include "../clients/modal_answer.hpp"
#include "../clients/shown_windows.hpp"
#include "../common/failure_box.hpp"
#include "../seselect/range_fixture.hpp"
#include "demo/demo.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/shell/select_range_command.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using test::answer;

// Follows a choice of recording and range from the buttons pressed to the result: path, start, end
// and whether the range was changed, either returned by SelectFile or printed by run_select_range.
// The dialogs block their caller, so each test first sets up an answerer or a script, which
// presses the buttons while the call is running and has to stay alive until it returns. The
// fixture writes two recordings of different lengths, so a result also shows which file was
// picked.
class FullModeTest : public ::testing::Test {
 protected:
  FullModeTest() : edict(config::default_edict(dir.path())), folder(edict.RAWPATH / "C1") {
    test::RangeRecordingPlan a;
    a.lengths = {23040, 23040};
    test::put_range_recording(folder / "SMR" / "A.RAW", a);
    test::RangeRecordingPlan b;
    b.lengths = {7680};
    test::put_range_recording(folder / "SMR" / "B.RAW", b);
    // Read after both files are written, or they would be missing from the listing.
    listing = rawfile::rawlist(folder);
  }
  // Looks the row up by name, so the tests do not depend on how the listing is sorted. An unknown
  // name gives row 0.
  std::size_t row_of(const char* name) const {
    for (std::size_t i = 0; i < listing.paths.size(); ++i)
      if (listing.paths[i].filename() == name) return i;
    return 0;
  }
  SelectFileResult pick(const char* file, const char* button) {
    const int row = static_cast<int>(row_of(file));
    // Held in a variable because the answerer must live until SelectFile has returned; as a
    // temporary it would be gone before the dialog opens.
    auto a = answer<ListDialog>([&](ListDialog* d) {
      d->list()->setCurrentRow(row);
      QTest::mouseClick(d->button(button), Qt::LeftButton);
    });
    return SelectFile(&root, "raw", edict, folder, std::nullopt, "Select file", 0, 0);
  }

  // The order of these members matters: they are initialised as declared, and edict is built from
  // dir and folder from edict.
  pravex::test::TempDir dir;
  config::Edict edict;
  fs::path folder;
  rawfile::RawList listing;
  RootWindow root;
};

TEST_F(FullModeTest, EntireFileGivesTheWholeLengthWithoutAWindow) {
  // Fatal, because row_of falls back to 0 and would hide a missing file.
  ASSERT_EQ(listing.paths.size(), 2u);
  test::ShownWindows shown;
  const auto result = pick("B.RAW", "Entire file");
  EXPECT_EQ(result, (SelectFileResult{listing.paths[row_of("B.RAW")], 0, 7680, 0}));
  // A range window has the recording's path as its title, so no title ending in the file name
  // means that none was opened.
  for (const QString& title : shown.titles()) EXPECT_FALSE(title.endsWith("B.RAW")) << title.toStdString();

  // A double-click is "Entire file".
  auto a = answer<ListDialog>([&](ListDialog* d) {
    const QRect rect = d->list()->visualItemRect(d->list()->item(static_cast<int>(row_of("A.RAW"))));
    // A real double-click begins with a single click, which selects the row.
    QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(d->list()->viewport(), Qt::LeftButton, {}, rect.center());
  });
  EXPECT_EQ(SelectFile(&root, "raw", edict, folder, std::nullopt, "Select file", 0, 0),
            (SelectFileResult{listing.paths[row_of("A.RAW")], 0, 23040, 0}));
}

TEST_F(FullModeTest, PartialChoicesOpenTheRangeWindow) {
  struct Case {
    const char* button;
    std::size_t traces;
  };
  // Without details the window has no traces; with them it has one for each of the two channels in
  // A.RAW.
  for (const Case& c : {Case{"Partial file", 0}, Case{"Partial file with Details", 2}}) {
    SCOPED_TRACE(c.button);
    test::ShownWindows shown;
    // A count that neither case expects, so an answer that never ran shows up.
    std::size_t traces = 99;
    QString title;
    auto r = test::answer_range(
        [&](RangeWindow* w) {
          traces = w->traces().size();
          title = w->windowTitle();
          // A left click sets the start, here halfway through the 23040 samples; the end stays at
          // the last one.
          test::click_at(w->plot(), Qt::LeftButton, test::at_sample(w, 11520));
          QTest::mouseClick(w->ok_button(), Qt::LeftButton);
        },
        10000);
    const auto result = pick("A.RAW", c.button);
    ASSERT_TRUE(result.path);
    EXPECT_EQ(*result.path, listing.paths[row_of("A.RAW")]);
    // The click falls on a whole pixel, and one pixel covers many samples.
    EXPECT_NEAR(static_cast<double>(result.start), 11520, 30);
    EXPECT_EQ(result.end, 23040);
    EXPECT_EQ(result.modified, 1);
    EXPECT_EQ(traces, c.traces);
    EXPECT_EQ(title, QString::fromStdString(result.path->string()));
    // The busy notice appears only when there are traces to read.
    EXPECT_EQ(shown.busy_texts().contains("Busy busy ..."), c.traces > 0);
  }
  // Cancelled in the range window: nothing at all.
  auto r = test::answer_range([](RangeWindow* w) { QTest::mouseClick(w->cancel_button(), Qt::LeftButton); });
  EXPECT_EQ(pick("A.RAW", "Partial file"), SelectFileResult{});
}

TEST(SelectRangeCommand, FilePrintsTheTupleOrSaysWhy) {
  pravex::test::TempDir dir;
  const fs::path file = test::put_range_recording(dir / "R.RAW", {});
  pravex::test::write_bytes(dir / "bad.RAW", "not a recording at all");
  RootWindow root;
  {
    std::ostringstream out, err;
    auto a = test::answer_range([](RangeWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, 10000);
    // Return accepts the range untouched. The name is given in lower case and printed as it stands
    // on disk, and the installation folder need not exist when a file is named.
    EXPECT_EQ(run_select_range(root, dir / "no-install", dir / "r.raw", out, err), 0);
    EXPECT_EQ(out.str(), file.string() + "\t0\t23040\t0\n");
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    auto a = test::answer_range([](RangeWindow* w) { w->close(); }, 10000);
    // Closing the window counts as cancelling: code 1 and nothing on standard output, so a caller
    // cannot mistake it for a range.
    EXPECT_EQ(run_select_range(root, dir / "no-install", file, out, err), 1);
    EXPECT_EQ(out.str(), "");
  }
  for (const char* name : {"bad.RAW", "missing.RAW"}) {
    SCOPED_TRACE(name);
    test::ShownWindows shown;
    std::ostringstream out, err;
    pravex::test::FailureBox box(QStringLiteral("Select range"));
    EXPECT_EQ(run_select_range(root, dir / "no-install", dir / name, out, err), 1);
    EXPECT_TRUE(box.shown());
    EXPECT_TRUE(box.text().contains(QString::fromStdString((dir / name).string()))) << box.text().toStdString();
    EXPECT_EQ(out.str(), "");
    const std::string said = err.str();
    EXPECT_NE(said.find((dir / name).string()), std::string::npos) << said;
    // One line break means one line of message, said once.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(shown.titles(), QStringList{QStringLiteral("Select range")});  // the box, no range window
  }
}

// The whole road on the demo: a client, its long recording in the full-mode picker, the
// detailed window, a click and OK.
TEST(SelectRangeCommand, DemoClientRecordingAndRange) {
  pravex::test::TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir.path(), 1));
  RootWindow root;
  UiScript script(20000);
  QString range_title;
  std::size_t traces = 0;
  std::size_t periods = 0, text_marks = 0;
  script.on_window(QStringLiteral("Select client"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    // If the cast fails, d is null and the loop is skipped; the button is then pressed with the
    // row left as it was.
    for (int i = 0; d && i < d->list()->count(); ++i)
      if (d->list()->item(i)->text().startsWith("SMR  RPatel")) d->list()->setCurrentRow(i);
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(QStringLiteral("Select file to replay"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    for (int i = 0; d && i < d->list()->count(); ++i)
      if (d->list()->item(i)->text().contains("2024-03-25")) d->list()->setCurrentRow(i);
    click_button(w, QStringLiteral("Partial file with Details"));
  });
  script.on(
      "range window",
      [](QWidget* w) {
        auto* range = qobject_cast<RangeWindow*>(w);
        // The window can be on screen before its details are read, so the step waits until it is
        // ready.
        return range != nullptr && range->ready();
      },
      [&](QWidget* widget) {
        auto* w = qobject_cast<RangeWindow*>(widget);
        range_title = w->windowTitle();
        traces = w->traces().size();
        periods = w->period_numbers().size();
        text_marks = w->text_marks().size();
        // A right click sets the end: 256 samples a second for 600 seconds is sample 153600. The
        // start stays at 0, as the printed line shows.
        test::click_at(w->plot(), Qt::RightButton, test::at_sample(w, 256.0 * 600));
        click_button(w, QStringLiteral("OK"));
      });
  script.start();
  std::ostringstream out, err;
  const int code = run_select_range(root, dir.path(), std::nullopt, out, err);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_TRUE(range_title.endsWith("24032501.RAW")) << range_title.toStdString();
  EXPECT_EQ(traces, 4u);
  // Lower bounds only, so the demo recording may gain periods or marks without breaking this test.
  EXPECT_GE(periods, 3u);
  EXPECT_GE(text_marks, 1u);
  const std::string line = out.str();
  EXPECT_NE(line.find("24032501.RAW\t0\t"), std::string::npos) << line;
  // The last field is 1 because the click changed the range.
  EXPECT_TRUE(line.ends_with("\t1\n")) << line;
}

}  // namespace
}  // namespace pravex::gui
