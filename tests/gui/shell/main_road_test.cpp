// The whole tool on a generated demo installation with the real dialogs: start-up, the
// menu, client and recording selection, the viewer or the listing file, and the way back
// to the menu from every step.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "actions/action_listing.hpp"
#include "clients/environment.hpp"
#include "common/text.hpp"
#include "demo/demo.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/startup.hpp"
#include "gui/viewer/viewer.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using config::kShowRewards;
using config::kViewOnly;
using config::option_index;

const QString kMenu = QString::fromLatin1(kMenuTitle);
const QString kClients = QStringLiteral("Select client");
const QString kFiles = QStringLiteral("Select file to replay");
const QString kFolder = QStringLiteral("Select folder to write file into");

// The viewer is recognised by its object name; the other windows here are found by title.
bool is_viewer(QWidget* w) { return w->objectName() == QStringLiteral("viewer"); }

// The real services, with the results of the two selections recorded.
struct Recorded {
  // Holds what the latest selection returned, so a second trip through the client list overwrites
  // the first.
  std::optional<config::ConfigDict> client;
  fs::path recording;
  QString chosen_client_line;
};

// Each test queues its window steps in the order the windows should appear, and only then calls
// run(), which starts the script and the tool. The services stay the real ones, wrapped so that
// the test can see what was selected.
class MainRoad : public ::testing::Test {
 protected:
  // One installation is generated for the whole suite, so files a test writes there are still
  // present for the tests after it.
  static void SetUpTestSuite() {
    install_ = new test::TempDir();
    auto made = demo::make_demo_installation(install_->path(), 1);
    ASSERT_TRUE(made) << made.error;
  }
  static void TearDownTestSuite() {
    delete install_;
    install_ = nullptr;
    // The clients module keeps the environment that start-up handed to it, which would otherwise
    // go on naming the folder just deleted.
    clients::ResetEdict();
  }

  void SetUp() override {
    // With an error code passed, a failing removal does not throw. Removing the options file keeps
    // one test's settings out of the next.
    std::error_code ec;
    fs::remove(dir() / "Utilities" / "pravex.ini", ec);
    services = default_services();
    // The real function is copied out before the member is replaced; a wrapper calling
    // services.select_client itself would recurse without end.
    auto real_client = services.select_client;
    services.select_client = [this, real_client](QWidget* root, ShellState& s) {
      recorded.client = real_client(root, s);
      return recorded.client;
    };
    auto real_file = services.select_file;
    services.select_file = [this, real_file](QWidget* root, ShellState& s, const fs::path& folder,
                                             const std::string& pcode) {
      RecordingChoice choice = real_file(root, s, folder, pcode);
      recorded.recording = choice.path;
      return choice;
    };
  }

  static const fs::path& dir() { return install_->path(); }

  // The values are menu indices as text: viewonly "0" leads to the viewer, "1" to the folder
  // chooser and a listing file. Call it before run(), since the options are read at start-up.
  void set_options(const std::string& viewonly, const std::string& rewards = "0") {
    test::write_bytes(dir() / "Utilities" / "pravex.ini",
                      "[pravex]\r\nhidename=0\r\nshowrewards=" + rewards + "\r\nviewonly=" + viewonly + "\r\n");
  }

  // The callback keeps the pointer, not a copy of the text, and runs only during run(), so
  // `button` must outlive that call.
  void menu(const char* button) {
    script.on_window(kMenu, [button](QWidget* w) { click_button(w, QString::fromLatin1(button)); });
  }
  // Chooses the first client line of the protocol class `class_code` ("SMR"), which the
  // protocol column shows first.
  void choose_client(const QString& class_code) {
    script.on_window(kClients, [this, class_code](QWidget* w) {
      auto* d = qobject_cast<ListDialog*>(w);
      // A failed ASSERT in a callback returns from the callback only; the test itself goes on.
      ASSERT_NE(d, nullptr);
      int row = -1;
      // The loop stops at the first match. The added space makes the whole class code count: "AT"
      // looks for "AT " and so passes over a longer code that merely begins with AT.
      for (int i = 0; i < d->list()->count() && row < 0; ++i)
        if (d->list()->item(i)->text().startsWith(class_code + QLatin1Char(' '))) row = i;
      ASSERT_GE(row, 0) << "no line of class " << class_code.toStdString();
      recorded.chosen_client_line = d->list()->item(row)->text();
      d->list()->setCurrentRow(row);
      click_button(w, QStringLiteral("OK"));
    });
  }
  void choose_first_recording() {
    script.on_window(kFiles, [](QWidget* w) {
      auto* d = qobject_cast<ListDialog*>(w);
      ASSERT_NE(d, nullptr);
      ASSERT_GT(d->list()->count(), 0);
      d->list()->setCurrentRow(0);
      click_button(w, QStringLiteral("Entire file"));
    });
  }
  void cancel(const QString& title) {
    script.on_window(title, [](QWidget* w) {
      // A dialog in which no "Cancel" button can be clicked is rejected directly instead.
      if (!click_button(w, QStringLiteral("Cancel"))) qobject_cast<QDialog*>(w)->reject();
    });
  }

  // The script has to be started first, because pravex_main returns only once the tool has ended,
  // and the windows are answered while it runs.
  ShellState run() {
    script.start();
    RootWindow root;
    ShellState state;
    pravex_main(root, dir(), std::nullopt, services, &state);
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    return state;
  }

  static test::TempDir* install_;
  ShellServices services;
  Recorded recorded;
  UiScript script{10000};
};

test::TempDir* MainRoad::install_ = nullptr;

TEST_F(MainRoad, ClientRecordingViewer) {
  set_options("0", "1");
  QString shown;
  menu(kMenuSeeActions);
  choose_client(QStringLiteral("SMR"));
  choose_first_recording();
  script.on("viewer", is_viewer, [&](QWidget* w) {
    // The text is copied while the viewer is still open, for comparison after the run.
    shown = qobject_cast<ViewerWindow*>(w)->text()->shown_text();
    click_button(w, QStringLiteral("Done"));
  });
  menu(kMenuDone);
  const ShellState state = run();

  ASSERT_TRUE(recorded.client);
  EXPECT_EQ(recorded.client->value_or("pcode", ""), "SMR");
  EXPECT_FALSE(recorded.client->value_or("client.clientid", "").empty());
  ASSERT_FALSE(recorded.recording.empty());
  EXPECT_EQ(common::upper_ascii(recorded.recording.parent_path().filename().string()), "SMR");
  EXPECT_EQ(common::lower_ascii(recorded.recording.extension().string()), ".raw");
  // The 1 matches the showrewards=1 set above; the file test below leaves rewards at "0" and
  // passes 0.
  const auto listing = actions::report_actions(recorded.recording, 1, true, nullptr, nullptr);
  ASSERT_TRUE(listing);
  EXPECT_EQ(shown, viewer_text(*listing));
  // Start-up handed the environment to the clients module and kept the options.
  EXPECT_EQ(clients::localedict().DATAPATH, state.edict.DATAPATH);
  EXPECT_EQ(option_index(state.popts, kShowRewards), 1);
}

TEST_F(MainRoad, SaveToFileWritesTheListingIntoANewFolder) {
  set_options("1");
  // Neither the fixture nor this test creates "fresh" or "sub", so the tool must make both levels
  // itself.
  const fs::path target = dir() / "Export" / "fresh" / "sub";
  menu(kMenuSeeActions);
  choose_client(QStringLiteral("AT"));
  choose_first_recording();
  script.on_window(kFolder, [&](QWidget* w) {
    w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(target.string()));
    qobject_cast<QDialog*>(w)->accept();
  });
  menu(kMenuDone);
  run();

  ASSERT_FALSE(recorded.recording.empty());
  EXPECT_EQ(recorded.client->value_or("pcode", ""), "AT");
  // The listing is named after the recording without its extension: 24030101.RAW would give
  // 24030101_acts.txt.
  const fs::path file = target / (recorded.recording.stem().string() + "_acts.txt");
  ASSERT_TRUE(fs::exists(file));
  const auto listing = actions::report_actions(recorded.recording, 0, true, nullptr, nullptr);
  ASSERT_TRUE(listing);
  // Compared as bytes, so the line ends count too: the file must have CRLF throughout.
  EXPECT_EQ(test::read_bytes(file), common::with_crlf(*listing));
}

TEST_F(MainRoad, CancelAtEachStepReturnsToTheMenu) {
  set_options("1");
  int menus = 0;
  auto counted_menu = [&](const char* button) {
    script.on_window(kMenu, [&menus, button](QWidget* w) {
      ++menus;
      click_button(w, QString::fromLatin1(button));
    });
  };
  // Each round gets one step further before cancelling: client list, recording list, folder
  // chooser. Since the script expects the menu next, a cancelled recording list must not lead back
  // to the client list. Three cancelled rounds and the final "Done" make the 4 menus counted.
  counted_menu(kMenuSeeActions);
  cancel(kClients);
  counted_menu(kMenuSeeActions);
  choose_client(QStringLiteral("SMR"));
  cancel(kFiles);
  counted_menu(kMenuSeeActions);
  choose_client(QStringLiteral("SMR"));
  choose_first_recording();
  cancel(kFolder);
  counted_menu(kMenuDone);
  run();
  EXPECT_EQ(menus, 4);
  // The iterator does not descend into subfolders, so a listing that the save test left in
  // Export/fresh/sub does not disturb this check.
  for (const auto& entry : fs::directory_iterator(dir() / "Export"))
    EXPECT_EQ(entry.path().string().find("_acts.txt"), std::string::npos) << entry.path();
}

TEST_F(MainRoad, RecordingWithoutEventsGivesTheMessage) {
  set_options("0");
  const fs::path empty = dir() / "noevents" / "24030101.RAW";
  fs::create_directories(empty.parent_path());
  rawfile::RecordingBuilder b(110);
  b.rate(256).client("JDOE", "Jane Doe").date(2024, 3, 1).time_of_day(3600);
  const auto ch = b.add_channel();
  const std::vector<std::int16_t> samples(512, 0);
  b.channel_samples(ch, samples, 256);
  b.new_control_block();
  ASSERT_TRUE(b.write(empty));
  // Makes sure the built file really yields no listing; otherwise the message awaited below would
  // have no cause to appear.
  ASSERT_FALSE(actions::report_actions(empty, 0, true, nullptr, nullptr));

  // Replaces the wrapper from SetUp, so no recording list opens and recorded.recording stays
  // empty. The client is still chosen in the real dialog.
  services.select_file = [&](QWidget*, ShellState&, const fs::path&, const std::string&) { return empty; };
  QString text;
  menu(kMenuSeeActions);
  choose_client(QStringLiteral("SMR"));
  script.on_window(QStringLiteral("File contents"), [&](QWidget* w) {
    text = qobject_cast<QMessageBox*>(w)->text();
    click_button(w, QStringLiteral("OK"));
  });
  menu(kMenuDone);
  run();
  EXPECT_EQ(text, QStringLiteral("File has no events recorded!!!"));
}

TEST_F(MainRoad, OptionsDialogStoresAndTheNextStartReadsThem) {
  set_options("0");
  menu(kMenuOptions);
  script.on_window(QStringLiteral("Pravex options"), [](QWidget* w) {
    auto* d = qobject_cast<OptionsDialog*>(w);
    // Menu 2 is the one read back as kViewOnly at the end; it starts at 0 from set_options, so the
    // 1 can only come from this change.
    d->menu(2)->setCurrentIndex(1);
    // The dialog is closed without pressing "Done", and the change is still expected to be stored.
    w->close();
  });
  menu(kMenuDone);
  run();
  UiScript again;
  // The fixture's script is stopped before the second one starts, leaving the next menu to `again`
  // alone.
  script.stop();
  RootWindow root;
  ShellState state;
  again.on_window(kMenu, [](QWidget* w) { w->close(); });
  again.start();
  // The state is new and the options dialog is not opened this time, so the value checked below
  // must have come from the file the first run wrote.
  pravex_main(root, dir(), std::nullopt, services, &state);
  EXPECT_TRUE(again.finished());
  EXPECT_EQ(option_index(state.popts, kViewOnly), 1);
}

}  // namespace
}  // namespace pravex::gui
