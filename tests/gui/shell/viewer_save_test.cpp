// The viewer writes the listing it shows: "Save…" as the tool saves it, "Export
// CSV/JSON…" as rows for analysis, each into the folder the user gives, with a message
// naming the file; and `pravex --view FILE` opens a recording in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <sstream>

#include "../common/failure_box.hpp"
#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "common/text.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/view_command.hpp"
#include "gui/viewer/viewer.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// A recording with settings, a run with two rewards, a text mark and a pause.
void write_recording(const fs::path& path) {
  // The records are placed from 0 to 600, inside the 700 samples. The mark ends in the single byte
  // 0xE9, which is é in Latin-1 but not valid UTF-8 by itself, so text beyond ASCII passes through
  // the listing and the exports too.
  rawfile::RecordingBuilder b(110);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(700, 1), 256);
  b.text_record(0x4000, 0, "C3-A1");
  b.number_record(0xF100, 256, 0).number_record(0xF0F0, 300, 0).number_record(0xF0F0, 310, 0);
  b.text_record(0xF130, 512, "caf\xe9").number_record(0xF110, 600, 0);
  ASSERT_TRUE(b.write(path));
}

// The text of the next message box, which it closes.
UiScript& read_message(UiScript& script, QString& text) {
  // Matches any message box by type, whatever its title. Title and text are joined with a bar, so
  // one comparison covers both. `text` is held by reference and must outlive the script.
  return script.on(
      "message", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&text](QWidget* w) {
        text = qobject_cast<QMessageBox*>(w)->windowTitle() + "|" + qobject_cast<QMessageBox*>(w)->text();
        qobject_cast<QMessageBox*>(w)->accept();
      });
}

// dir has to stay declared before recording and folder, because their initialisers use it.
struct Saving : ::testing::Test {
  void SetUp() override { write_recording(recording); }
  // A viewer of the recording's listing with rewards shown, writing into `folder`.
  std::unique_ptr<ViewerWindow> open(int rewards = 1) {
    // The callback captures the fixture and reads `folder` only when the viewer asks, so a test
    // can change the answer after opening the viewer. `asked` counts the questions.
    ViewerSource source;
    source.recording = recording;
    source.rewards = rewards;
    source.choose_folder = [this](QWidget*) {
      ++asked;
      return folder;
    };
    auto viewer =
        std::make_unique<ViewerWindow>(nullptr, *actions::report_actions(recording, rewards, true, nullptr, nullptr),
                                       QStringLiteral("Actions"), source);
    // Keyboard focus takes effect only in an active window, so the tests that press keys need this
    // wait.
    viewer->show();
    viewer->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    return viewer;
  }
  test::TempDir dir;
  fs::path recording = dir / "S1.RAW";
  std::optional<fs::path> folder = dir / "new/out";  // not there yet: it is made
  int asked = 0;
};

TEST_F(Saving, SaveWritesTheToolsFileAndNamesIt) {
  auto viewer = open();
  QString said;
  UiScript script;
  read_message(script, said);
  script.start();
  viewer->save_button()->setFocus();
  // Space presses the focused button. The message box blocks inside that click, so the script has
  // to be running already and can be checked right afterwards.
  QTest::keyClick(viewer->save_button(), Qt::Key_Space);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(asked, 1);
  const fs::path written = *folder / "S1_acts.txt";
  EXPECT_EQ(said,
            QStringLiteral("File written|The listing was written to\n") + QString::fromStdString(written.string()));
  EXPECT_EQ(test::read_bytes(written),
            common::with_crlf(*actions::report_actions(recording, 1, true, nullptr, nullptr)));
}

TEST_F(Saving, ExportWritesTheRowsAsTheCommandLineGivesThem) {
  struct Case {
    const char* item;  // the menu item chosen
    const char* file;
    std::string expected;
  };
  // What `pravex-cli actions --rewards --format csv|json` prints.
  const auto printed = [&](actions::RowFormat format) {
    std::ostringstream out;
    actions::write_action_rows(recording, 1, format, out);
    return std::move(out).str();
  };
  // CSV is expected byte for byte as the writer gives it, while JSON is expected with its line
  // ends turned into CRLF.
  const Case cases[] = {{"CSV", "S1_acts.csv", printed(actions::RowFormat::csv)},
                        {"JSON", "S1_acts.json", common::with_crlf(printed(actions::RowFormat::json))}};
  // The first pass has to create the folder; the second finds it there and must write beside the
  // first file.
  for (const Case& c : cases) {
    auto viewer = open();
    QString said;
    UiScript script;
    // By keyboard: focus on the button, Space opens its menu, arrows and Return choose.
    script.on(
        "format menu", [](QWidget* w) { return qobject_cast<QMenu*>(w) != nullptr; },
        [&c](QWidget* w) {
          auto* menu = qobject_cast<QMenu*>(w);
          for (QAction* item : menu->actions())
            if (item->text().contains(QLatin1String(c.item))) menu->setActiveAction(item);
          QTest::keyClick(menu, Qt::Key_Return);
        });
    read_message(script, said);
    script.start();
    viewer->export_button()->setFocus();
    QTest::keyClick(viewer->export_button(), Qt::Key_Space);
    // wait() lets the outstanding steps run to their end before the message and the file are
    // looked at.
    ASSERT_TRUE(script.wait()) << script.failure().toStdString();
    const fs::path written = *folder / c.file;
    EXPECT_TRUE(said.endsWith(QString::fromStdString(written.string()))) << said.toStdString();
    EXPECT_EQ(test::read_bytes(written), c.expected) << c.file;
  }
  // Rewards were asked for, so each is a row of its own.
  EXPECT_NE(test::read_bytes(*folder / "S1_acts.csv").find("reward"), std::string::npos);
}

TEST_F(Saving, NothingIsWrittenWhenTheFolderIsRefusedOrCannotBeMade) {
  auto viewer = open();
  folder.reset();  // the user cancels the folder question
  EXPECT_FALSE(viewer->save_as(exports::ListingFormat::txt));
  EXPECT_EQ(asked, 1);

  test::write_bytes(dir / "plain", "a file where the folder should be");
  folder = dir / "plain/out";
  QString said;
  UiScript script;
  read_message(script, said);
  script.start();
  EXPECT_FALSE(viewer->save_as(exports::ListingFormat::json));
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(said.startsWith(QStringLiteral("File not written|"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QString::fromStdString((dir / "plain/out").string()))) << said.toStdString();
}

TEST(ViewerSaving, AListingWithoutItsRecordingOffersNoSave) {
  ViewerWindow viewer(nullptr, " 0:01.00  Run\n");
  viewer.show();
  EXPECT_FALSE(viewer.save_button()->isVisible());
  EXPECT_FALSE(viewer.export_button()->isVisible());
  EXPECT_FALSE(viewer.save_as(exports::ListingFormat::txt));
}

// Provides one recording with events, one valid recording without any and one file that isn't a
// recording, next to a small installation that holds only the options file.
struct ViewCommand : ::testing::Test {
  void SetUp() override {
    write_recording(dir / "S1.RAW");
    ASSERT_TRUE(rawfile::RecordingBuilder(106).write(dir / "EMPTY.RAW"));
    test::write_bytes(dir / "cut.raw", "not a recording");
    // The installation's options show rewards.
    fs::create_directories(dir / "inst/Utilities");
    test::write_bytes(dir / "inst/Utilities/pravex.ini", "[pravex]\r\nshowrewards=1\r\n");
  }
  test::TempDir dir;
};

TEST_F(ViewCommand, ShowsTheListingWithRewardsAsTheOptionsSay) {
  RootWindow root;
  QString title;
  QString shown;
  bool can_save = false;
  UiScript script;
  script.on(
      "viewer", [](QWidget* w) { return qobject_cast<ViewerWindow*>(w) != nullptr; },
      [&](QWidget* w) {
        // Everything is read from the viewer before Done closes it, because the window may not be
        // there once run_view returns.
        auto* v = qobject_cast<ViewerWindow*>(w);
        title = v->windowTitle();
        shown = v->text()->shown_text();
        can_save = v->save_button()->isVisible();
        click_button(w, QStringLiteral("Done"));
      });
  script.start();
  std::ostringstream err;
  // The name is found without regard to case, as every suite file is.
  EXPECT_EQ(run_view(root, dir / "inst", dir / "s1.raw", err), 0);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(err.str(), "");
  // The title carries the name as it stands on disk, S1.RAW, although the command was given
  // s1.raw.
  EXPECT_EQ(title, QStringLiteral("Actions in S1.RAW"));
  // The 1 matches showrewards in the installation's pravex.ini; the check for "reward" below makes
  // sure the option had a visible effect.
  EXPECT_EQ(shown, viewer_text(*actions::report_actions(dir / "S1.RAW", 1, true, nullptr, nullptr)));
  EXPECT_TRUE(shown.contains(QStringLiteral("reward"), Qt::CaseInsensitive));
  EXPECT_TRUE(can_save);
}

TEST_F(ViewCommand, AnUnreadableFileIsOneLineOnStandardErrorABoxAndExitOne) {
  struct Case {
    const char* file;
    const char* cause;
  };
  const Case cases[] = {
      {"missing.RAW", "missing.RAW"},
      {"cut.raw", "cut.raw"},
      {"EMPTY.RAW", "File has no events recorded!!!"},
  };
  for (const Case& c : cases) {
    RootWindow root;
    std::ostringstream err;
    pravex::test::FailureBox box(QStringLiteral("Actions"));
    EXPECT_EQ(run_view(root, dir / "inst", dir / c.file, err), 1) << c.file;
    // Started from a file manager, no one reads standard error: the box says it too.
    EXPECT_TRUE(box.shown()) << c.file;
    EXPECT_TRUE(box.text().contains(QString::fromLatin1(c.cause))) << box.text().toStdString();
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("pravex: ")) << said;
    EXPECT_NE(said.find(c.cause), std::string::npos) << said;
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ViewerWindow*>(w) && w->isVisible());
  }
}

}  // namespace
}  // namespace pravex::gui
