// Recording selection over a small client folder of synthetic recordings.
#include "gui/seselect/select_file.hpp"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "../clients/modal_answer.hpp"
#include "../clients/shown_windows.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_list.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using test::answer;

// Exercises choosing a recording from a client folder, from the list dialog up to the result the
// caller receives. The fixture writes small recordings into protocol folders; SelectFile lists
// them, shows the dialog and, in full mode, passes the chosen path to a range step supplied by the
// caller. As the dialog blocks, each test that expects one arms an answering callback first.
// Expected lines and paths come from rawlist on the same folder, so the tests do not fix the order
// or wording of the list. The last tests use SelDlg and its button row directly.
constexpr const char* kTitle = "Select file to replay";

// The date, channels and labels are the same for each recording, so with equal sample counts two
// files differ just in their time of day. The default of 2560 samples at rate 256 makes ten
// seconds. Giving two files the same time produces identical list lines, which a later test
// depends on.
void put_recording(const fs::path& path, std::uint32_t time_of_day, std::size_t samples = 2560) {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(time_of_day).rate(256);
  const std::vector<std::int16_t> s(samples, 3);
  for (int k = 0; k < 2; ++k) b.channel_samples(b.add_channel(), s);
  b.text_record(0x4000, 0, "C3-A1").text_record(0x4001, 0, "C4-A2");
  pravex::test::write_bytes(path, b.build().bytes);
}

// The lines that can be chosen (the left-out files stand greyed under them).
QStringList lines_of(const ListDialog* d) {
  QStringList out;
  // Disabled rows are skipped, and since they stand below the others, an index into the returned
  // list is also the row number in the widget.
  for (int i = 0; i < d->list()->count(); ++i)
    if (d->list()->item(i)->flags() & Qt::ItemIsEnabled) out << d->list()->item(i)->text();
  return out;
}

QStringList to_qt(const std::vector<std::string>& lines) {
  QStringList out;
  // Latin-1 maps each byte to one character, so a line with bytes outside ASCII converts without
  // loss and can be compared with the text in the widget.
  for (const auto& l : lines) out << QString::fromLatin1(l.c_str());
  return out;
}

// visualItemRect gives viewport coordinates, so the events go to the viewport and not to the list
// widget. A plain click comes first, as it does with a real mouse, and makes the row current
// before the double click arrives. The row has to exist in the list.
void double_click_row(QListWidget* list, int row) {
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

class SelectFileTest : public ::testing::Test {
 protected:
  // The initialisers depend on one another: the edict needs the path of `dir`, and `folder` needs
  // the edict's RAWPATH. Members are initialised in the order they are declared, so moving dir,
  // edict or folder around in the class would read an object that is not built yet. Of the five
  // files written, the text file and the truncated recording must not become lines that can be
  // chosen.
  SelectFileTest() : edict(config::default_edict(dir.path())), folder(edict.RAWPATH / "C1") {
    put_recording(folder / "SMR" / "A.RAW", 36000);
    put_recording(folder / "SMR" / "B.RAW", 39600);
    put_recording(folder / "AT" / "C.RAW", 43200);
    pravex::test::write_bytes(folder / "SMR" / "notes.txt", "not a recording");
    pravex::test::write_bytes(folder / "SMR" / "broken.RAW", "too short");
  }

  // The defaults give an unfrozen dialog with the two-button row and no protocol filter. No range
  // step is passed, so this helper suits the entire-file mode.
  SelectFileResult select(int freeze = 0, int entire = 1, const std::optional<std::string>& pcode = std::nullopt) {
    return SelectFile(&root, "raw", edict, folder, pcode, kTitle, freeze, entire);
  }

  pravex::test::TempDir dir;
  config::Edict edict;
  fs::path folder;
  RootWindow root;
};

TEST_F(SelectFileTest, ListsTheRecordingsAndReturnsTheChosenPath) {
  const rawfile::RawList expected = rawfile::rawlist(folder);
  // Stops the test here if the list is shorter, since paths[2] is read below.
  ASSERT_EQ(expected.lines.size(), 3u);

  test::ShownWindows shown;
  QStringList lines, buttons;
  QString title, geometry;
  QColor entire_colour, cancel_colour;
  QFont font;
  int width_chars = 0;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    QTest::qWait(10);
    lines = lines_of(d);
    for (const QPushButton* b : d->buttons()) buttons << b->text();
    title = d->windowTitle();
    geometry = current_geometry_text(d);
    entire_colour = d->button("Entire file")->palette().color(QPalette::Button);
    cancel_colour = d->button("Cancel")->palette().color(QPalette::Button);
    font = d->list()->font();
    width_chars = d->list()->widthChars();
    // Picks the last of the three lines, so that a result taken from the line selected at the
    // start would be noticed.
    d->list()->setCurrentRow(2);
    QTest::mouseClick(d->button("Entire file"), Qt::LeftButton);
  });
  const SelectFileResult result = select();

  EXPECT_EQ(lines, to_qt(expected.lines));
  EXPECT_EQ(buttons, QStringList({"Entire file", "Cancel"}));
  EXPECT_EQ(entire_colour, QColor(0xc1, 0xff, 0xc1));  // DarkSeaGreen1
  EXPECT_EQ(cancel_colour, QColor("lightblue"));
  EXPECT_EQ(title, kTitle);
  EXPECT_EQ(geometry, "800x510+0+30");
  EXPECT_EQ(width_chars, 70);
  EXPECT_EQ(font.family(), fixed_font().family());
  EXPECT_EQ(shown.busy_texts(), QStringList({"Busy examining raw files..."}));
  // Start, end and flag are all 0: this mode returns the path without working out the length,
  // unlike the range window, which reports the last sample.
  EXPECT_EQ(result, (SelectFileResult{expected.paths[2], 0, 0, 0}));
}

// The filter is given in lower case although the folder is called AT, and the line starts with the
// code in lower case too. C.RAW is the one recording under that folder.
TEST_F(SelectFileTest, ProtocolCodeKeepsOneFolder) {
  QStringList lines;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    lines = lines_of(d);
    double_click_row(d->list(), 0);
  });
  const SelectFileResult result = select(0, 1, "at");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("at   ")) << lines[0].toStdString();
  ASSERT_TRUE(result.path);
  EXPECT_EQ(result.path->filename(), "C.RAW");
  EXPECT_EQ(result, (SelectFileResult{*result.path, 0, 0, 0}));
}

// No button is pressed, yet the result equals the one from Entire file: the path with zeros.
TEST_F(SelectFileTest, DoubleClickChoosesTheLineAtOnce) {
  const rawfile::RawList expected = rawfile::rawlist(folder);
  auto a = answer<ListDialog>([](ListDialog* d) { double_click_row(d->list(), 1); });
  EXPECT_EQ(select(), (SelectFileResult{expected.paths[1], 0, 0, 0}));
}

TEST_F(SelectFileTest, ReturnChoosesTheSelectedLineAtOnce) {
  const rawfile::RawList expected = rawfile::rawlist(folder);
  auto a = answer<ListDialog>([](ListDialog* d) {
    // The first line starts out selected, so one step down selects row 1, and Return then accepts
    // it without a button.
    QTest::keyClick(d->list(), Qt::Key_Down);
    QTest::keyClick(d->list(), Qt::Key_Return);
  });
  EXPECT_EQ(select(), (SelectFileResult{expected.paths[1], 0, 0, 0}));
}

// The first two endings have a line selected and still give nothing, so a selection alone does not
// count as a choice. The other two try to accept with the selection cleared.
TEST_F(SelectFileTest, EveryOtherEndingGivesNothing) {
  const std::vector<std::pair<const char*, std::function<void(ListDialog*)>>> endings = {
      {"Cancel with a line",
       [](ListDialog* d) {
         d->list()->setCurrentRow(0);
         QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
       }},
      {"close box with a line",
       [](ListDialog* d) {
         d->list()->setCurrentRow(0);
         d->close();
       }},
      {"Entire file without a line",
       [](ListDialog* d) {
         d->list()->clearSelection();  // the first line starts selected
         QTest::mouseClick(d->button("Entire file"), Qt::LeftButton);
       }},
      {"Return without a line",
       [](ListDialog* d) {
         d->list()->clearSelection();
         QTest::keyClick(d->list(), Qt::Key_Return);
         // Return may leave the dialog open when no line is selected. Cancelling in that case lets
         // the blocking call return, and the test accepts either behaviour.
         if (d->isVisible()) QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
       }},
  };
  for (const auto& [name, act] : endings) {
    SCOPED_TRACE(name);
    auto a = answer<ListDialog>(act);
    EXPECT_EQ(select(), SelectFileResult{});
    EXPECT_TRUE(a->answered());
  }
}

// Tries a folder that was not created and then a protocol code that matches nothing. The busy text
// appears both times, since the search has to run before it is known that the list is empty, but
// no dialog follows and no answer is needed.
TEST_F(SelectFileTest, FolderWithoutRecordingsShowsNoDialog) {
  test::ShownWindows shown;
  EXPECT_EQ(SelectFile(&root, "raw", edict, edict.RAWPATH / "nobody", std::nullopt, kTitle, 0, 1), SelectFileResult{});
  EXPECT_EQ(select(0, 1, "exp"), SelectFileResult{});
  EXPECT_FALSE(shown.titles().contains(kTitle));
  EXPECT_EQ(shown.busy_texts().size(), 2);
}

// The setting may be stored as an integer, a boolean or text. Text is read as a number, so "0" and
// "yes" both count as off, as does a missing entry.
TEST_F(SelectFileTest, ShowFilenamesAppendsFormatAndName) {
  struct Case {
    const char* name;
    std::optional<config::StreamValue> value;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, false},
      {"integer 1", config::StreamValue(1), true},
      {"integer 0", config::StreamValue(0), false},
      {"text 1", config::bytes_value("1"), true},
      {"text 0", config::bytes_value("0"), false},
      {"text not a number", config::bytes_value("yes"), false},
      {"boolean true", config::StreamValue(true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from empty settings for each case; otherwise the case with no value would see
    // whatever an earlier one had stored.
    edict.SETTINGS = config::SettingsDict();
    if (c.value) edict.SETTINGS.set("ShowFilenames", *c.value);
    EXPECT_EQ(show_filenames(edict), c.shown);
  }

  edict.SETTINGS.set("ShowFilenames", config::StreamValue(1));
  QStringList lines;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    lines = lines_of(d);
    QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
  });
  select(0, 1, "smr");
  // Two lines, for A and B: the broken recording and the text file in the same folder are not
  // among them.
  ASSERT_EQ(lines.size(), 2);
  for (const QString& l : lines) {
    EXPECT_TRUE(l.endsWith(".RAW)")) << l.toStdString();
    EXPECT_TRUE(l.contains("(")) << l.toStdString();
  }
}

// The dialog hands back the text of the line, not its row. With two equal texts the lookup finds
// the first match, so a double click on row 1 returns paths[0].
TEST_F(SelectFileTest, IdenticalLinesGiveTheFirstFile) {
  put_recording(folder / "SMR" / "A.RAW", 39600);  // now A and B list alike
  const rawfile::RawList expected = rawfile::rawlist(folder, "smr");
  ASSERT_EQ(expected.lines.size(), 2u);
  ASSERT_EQ(expected.lines[0], expected.lines[1]);
  auto a = answer<ListDialog>([](ListDialog* d) { double_click_row(d->list(), 1); });
  EXPECT_EQ(select(0, 1, "smr"), (SelectFileResult{expected.paths[0], 0, 0, 0}));
}

// The unfrozen run is the control: it shows that the move and resize do take effect, so the
// unchanged geometry of the frozen run really comes from holding the window in place.
TEST_F(SelectFileTest, FreezeHoldsTheDialogInPlace) {
  for (int freeze : {1, 0}) {
    SCOPED_TRACE(freeze);
    QString placed, after;
    auto a = answer<ListDialog>([&](ListDialog* d) {
      QTest::qWait(10);
      placed = current_geometry_text(d);
      d->move(40, 70);
      d->resize(600, 400);
      // Lets the event loop process the move, the resize and any restoring of the geometry before
      // it is read again.
      QTest::qWait(50);
      after = current_geometry_text(d);
      QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
    });
    select(freeze);
    EXPECT_EQ(placed, "800x510+0+30");
    EXPECT_EQ(after, freeze ? QString("800x510+0+30") : QString("600x400+40+70"));
  }
}

// The kind goes into the busy text. The recordings in the folder are the same, and the result is
// ignored because the dialog is just closed.
TEST_F(SelectFileTest, KindNamesTheBusyText) {
  test::ShownWindows shown;
  auto a = answer<ListDialog>([](ListDialog* d) { d->close(); });
  SelectFile(&root, "eeg", edict, folder, std::nullopt, kTitle, 0, 1);
  EXPECT_EQ(shown.busy_texts(), QStringList({"Busy examining eeg files..."}));
}

// With `entire` at 0 the dialog offers four buttons, and the accepting ones become part 0, 1 and 2
// in their order on the row. The range step gets the chosen path, that part and the caller's
// freeze value.
TEST_F(SelectFileTest, FullModeHandsTheButtonToTheRangeStep) {
  const rawfile::RawList expected = rawfile::rawlist(folder);
  struct Case {
    const char* button;
    int part;
  };
  for (const Case& c : {Case{"Entire file", 0}, Case{"Partial file", 1}, Case{"Partial file with Details", 2}}) {
    SCOPED_TRACE(c.button);
    int seen_part = -1;
    int seen_freeze = -1;
    std::optional<fs::path> seen_path;
    const RangeStep range = [&](QWidget*, const fs::path& path, int part, int freeze) {
      seen_part = part;
      seen_freeze = freeze;
      seen_path = path;
      // Arbitrary values that SelectFile could not arrive at by itself, so finding 10, 500 and 1
      // in the final result shows that the step's answer is passed on unchanged.
      return SelectFileResult{path, 10, 500, 1};
    };
    QStringList buttons;
    auto a = answer<ListDialog>([&](ListDialog* d) {
      for (const QPushButton* b : d->buttons()) buttons << b->text();
      d->list()->setCurrentRow(1);
      QTest::mouseClick(d->button(c.button), Qt::LeftButton);
    });
    const auto result = SelectFile(&root, "raw", edict, folder, std::nullopt, kTitle, 1, 0, range);
    EXPECT_EQ(buttons, QStringList({"Entire file", "Partial file", "Partial file with Details", "Cancel"}));
    EXPECT_EQ(seen_part, c.part);
    EXPECT_EQ(seen_freeze, 1);
    EXPECT_EQ(seen_path, expected.paths[1]);
    EXPECT_EQ(result, (SelectFileResult{expected.paths[1], 10, 500, 1}));
  }

  // A range step that chooses nothing gives nothing.
  const RangeStep cancelled = [](QWidget*, const fs::path&, int, int) { return SelectFileResult{}; };
  auto a = answer<ListDialog>([](ListDialog* d) {
    d->list()->setCurrentRow(0);
    QTest::mouseClick(d->button("Partial file"), Qt::LeftButton);
  });
  EXPECT_EQ(SelectFile(&root, "raw", edict, folder, std::nullopt, kTitle, 1, 0, cancelled), SelectFileResult{});
}

// Before anything happens the button reads Cancel, so a dialog that ends without a handler running
// counts as cancelled. The handlers record the button and the selected texts, and both can still
// be read after Activate() has returned.
TEST(SelDlg, EndedWithStartsAsCancelAndHandlersRecord) {
  RootWindow root;
  const std::vector<std::string> lines = {"smr  one", "smr  two"};
  {
    SelDlg dialog(&root, kTitle, lines, nullptr, 1, 1);
    EXPECT_EQ(dialog.button(), QString("Cancel"));
    EXPECT_TRUE(dialog.selection().empty());
    EXPECT_EQ(dialog.geometry(), "800x510+0+30");
    auto a = answer<ListDialog>([&](ListDialog* d) {
      d->list()->setCurrentRow(1);
      // Calls the handler directly from inside the running dialog. It records the name Entire
      // file, as if that button had been pressed.
      dialog.sayok();
    });
    dialog.Activate();
    EXPECT_EQ(dialog.button(), QString("Entire file"));
    EXPECT_EQ(dialog.selection(), std::vector<std::string>{"smr  two"});
  }
  {
    SelDlg dialog(&root, kTitle, lines, nullptr, 1, 1);
    auto a = answer<ListDialog>([&](ListDialog* d) {
      d->list()->setCurrentRow(0);
      // Passing no button name is recorded as an empty optional, which is distinct from Cancel.
      // The selected line is recorded all the same, so the selection by itself does not say how
      // the dialog ended.
      dialog.execute(std::nullopt);
    });
    dialog.Activate();
    EXPECT_EQ(dialog.button(), std::nullopt);
    EXPECT_EQ(dialog.selection(), std::vector<std::string>{"smr  one"});
  }
}

// Both rows start with Entire file and end with Cancel. The colour depends on the position: the
// last button is light blue and those before it are green. Comparing as QColor makes the spelling
// of a colour irrelevant.
TEST(SelDlg, ButtonRowOfEachMode) {
  const auto entire = seldlg_buttons(true);
  const auto full = seldlg_buttons(false);
  ASSERT_EQ(entire.size(), 2u);
  ASSERT_EQ(full.size(), 4u);
  for (const auto* row : {&entire, &full}) {
    for (std::size_t i = 0; i < row->size(); ++i) {
      const bool last = i + 1 == row->size();
      EXPECT_EQ(QColor((*row)[i].background), last ? QColor("lightblue") : QColor(0xc1, 0xff, 0xc1));
    }
    EXPECT_EQ(row->back().name, "Cancel");
    EXPECT_EQ(row->front().name, "Entire file");
  }
}

}  // namespace
}  // namespace pravex::gui
