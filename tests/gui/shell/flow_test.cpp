// The listing flow and the menu loop with the selection steps replaced by fakes: every
// way back to the menu, the three endings (message, file, viewer) and write failures.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "gui/common/fixed_geometry.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/action_listing_flow.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/startup.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using config::kShowRewards;
using config::kViewOnly;
using test::TempDir;

// Runs the listing flow with its steps replaced by a FakeRoad, which hands out preset answers and
// notes in Calls what it was asked. A test changes one answer, runs the flow, then checks the
// FlowEnd together with the counts, which show how far the flow went. Where the real report,
// viewer or options window matters, the test puts it back into the ShellServices before the run.
// The later tests drive the real folder chooser and the menu loop through a UiScript, whose steps
// are registered in the order the windows appear and started before the call that opens them.
struct Calls {
  int client = 0, file = 0, folder = 0, report = 0, viewer = 0;
  fs::path file_folder;
  std::string pcode;
  // Starts at -1 so that a report that was not asked for differs from one asked for with rewards
  // off.
  int rewards = -1;
  std::string viewed;
  fs::path viewed_recording;  // what the viewer's save buttons write from
  int viewed_rewards = -1;
  bool viewer_can_choose = false;  // it can ask for a folder
  QStringList messages;
};

// The answers a user would give. An empty client or folder, or an empty recording path, stands for
// a cancel; an empty listing means the recording holds no events.
struct FakeRoad {
  std::optional<config::ConfigDict> client;
  fs::path recording;
  std::optional<fs::path> folder;
  std::optional<std::string> listing;
  Calls calls;

  // Begins with the default services, so a step not replaced below stays the real one. The lambdas
  // hold this object's address: it must outlive the services, and a copied FakeRoad needs its own
  // services() call, or the counts land in the object it was copied from.
  ShellServices services() {
    ShellServices s = default_services();
    s.select_client = [this](QWidget*, ShellState&) {
      ++calls.client;
      return client;
    };
    s.select_file = [this](QWidget*, ShellState&, const fs::path& f, const std::string& pcode) {
      ++calls.file;
      calls.file_folder = f;
      calls.pcode = pcode;
      return recording;
    };
    s.select_destination = [this](QWidget*, ShellState&) {
      ++calls.folder;
      return folder;
    };
    // Gives the preset listing whatever path comes in, so the recording need not exist on disk.
    s.report = [this](const fs::path&, int rewards) {
      ++calls.report;
      calls.rewards = rewards;
      return listing;
    };
    // Title and text are joined as "title|text", so a test can compare both in one string.
    s.show_message = [this](QWidget*, MessageKind, const QString& title, const QString& text) {
      calls.messages << title + "|" + text;
    };
    s.show_viewer = [this](QWidget*, const std::string& text, const QString&, const ViewerSource& source) {
      ++calls.viewer;
      calls.viewed = text;
      calls.viewed_recording = source.recording;
      calls.viewed_rewards = source.rewards;
      // Notes whether a chooser was handed over, without calling it.
      calls.viewer_can_choose = static_cast<bool>(source.choose_folder);
    };
    return s;
  }
};

// The two keys whose effect the tests follow: the id names the folder under RAWPATH, and pcode is
// passed on to the file selection.
config::ConfigDict client_record(const std::string& id, const std::string& pcode) {
  config::ConfigDict d;
  d.set("client.clientid", id);
  d.set("pcode", pcode);
  return d;
}

// Set up for the road that ends in the viewer. The folder stays empty, so a test that saves has to
// set one.
struct FlowFixture : ::testing::Test {
  TempDir dir;
  ShellState state;
  FakeRoad road;
  void SetUp() override {
    state.edict = config::default_edict(dir.path());
    road.client = client_record("demo1", "SMR");
    road.recording = dir / "Clients/demo1/SMR/S1.RAW";
    // Lines end in a bare \n here; the save test expects \r\n in the file.
    road.listing = "  0:01 Start\n  0:05 Key F2\n";
  }
  void view_only(const char* v) { state.popts.set(kViewOnly, v); }
};

TEST_F(FlowFixture, ViewerGetsTheListingOfTheChosenRecording) {
  state.popts.set(kShowRewards, "1");
  EXPECT_EQ(run_action_listing_flow(nullptr, state, road.services()), FlowEnd::viewed);
  // The folder offered is the client's, not the protocol's; the protocol code travels beside it as
  // its own argument.
  EXPECT_EQ(road.calls.file_folder, state.edict.RAWPATH / "demo1");
  EXPECT_EQ(road.calls.pcode, "SMR");
  EXPECT_EQ(road.calls.rewards, 1);
  EXPECT_EQ(road.calls.folder, 0);
  EXPECT_EQ(road.calls.viewed, *road.listing);
  // The viewer can write the listing again: it knows the recording and the rewards
  // choice, and asks for the folder through the tool's destination chooser.
  EXPECT_EQ(road.calls.viewed_recording, road.recording);
  EXPECT_EQ(road.calls.viewed_rewards, 1);
  EXPECT_TRUE(road.calls.viewer_can_choose);
}

TEST_F(FlowFixture, EachCancelReturnsWithoutLaterSteps) {
  {
    // A fresh copy for each block, so its counts start at zero and the cleared answer does not
    // leak into the next one.
    FakeRoad r = road;
    r.client.reset();
    EXPECT_EQ(run_action_listing_flow(nullptr, state, r.services()), FlowEnd::no_client);
    EXPECT_EQ(r.calls.file, 0);
  }
  {
    FakeRoad r = road;
    r.recording.clear();
    EXPECT_EQ(run_action_listing_flow(nullptr, state, r.services()), FlowEnd::no_recording);
    EXPECT_EQ(r.calls.report, 0);
  }
  {
    // The folder is asked for on the saving road, which viewonly "1" selects; without it the
    // missing folder would go unnoticed.
    view_only("1");
    FakeRoad r = road;
    r.folder.reset();
    EXPECT_EQ(run_action_listing_flow(nullptr, state, r.services()), FlowEnd::no_folder);
    EXPECT_EQ(r.calls.report, 0);  // the folder is asked for before the listing is made
    EXPECT_TRUE(r.calls.messages.isEmpty());
  }
}

TEST_F(FlowFixture, ClientCodeThatLeavesTheRawFolderOffersNoRecordings) {
  // Joined to RAWPATH, ".." would lead to its parent and "../other" to a sibling, while "a/b"
  // names a folder two levels down. The flow ends before the file selection is called.
  for (const char* id : {"..", "../other", "", "a/b"}) {
    FakeRoad r = road;
    r.client = client_record(id, "SMR");
    EXPECT_EQ(run_action_listing_flow(nullptr, state, r.services()), FlowEnd::no_recording) << id;
    EXPECT_EQ(r.calls.file, 0) << id;
  }
}

TEST_F(FlowFixture, UnreadableRecordingNamesTheFileAndTheCause) {
  // The real report on a recording cut inside a control record.
  rawfile::RecordingBuilder b(110);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(300, 1));
  b.number_record(0xF100, 256, 0).number_record(0xF110, 512, 0);
  auto built = b.build();
  // Keeps five bytes of the last control record. Were it to begin at byte 700, the file would be
  // 705 bytes long and the message would name both numbers.
  built.bytes.resize(built.records.back() + 5);
  test::write_bytes(road.recording, built.bytes);
  ShellServices services = road.services();
  // The real report reads the file just written; messages and viewer calls still land in
  // road.calls.
  services.report = default_services().report;
  EXPECT_EQ(run_action_listing_flow(nullptr, state, services), FlowEnd::unreadable);
  // Fatal on a wrong count, because the next line reads element 0.
  ASSERT_EQ(road.calls.messages.size(), 1);
  const std::string message = road.calls.messages[0].toStdString();
  EXPECT_EQ(message, "File contents|The recording " + road.recording.string() +
                         " cannot be read:\ncontrol record at byte " + std::to_string(built.records.back()) +
                         " runs past the end of the file (" + std::to_string(built.bytes.size()) + " bytes)");
  EXPECT_EQ(road.calls.viewer, 0);
}

TEST_F(FlowFixture, NoEventsGivesTheMessage) {
  // An absent listing, which is not the same as a listing with no text.
  road.listing.reset();
  EXPECT_EQ(run_action_listing_flow(nullptr, state, road.services()), FlowEnd::no_events);
  EXPECT_EQ(road.calls.messages, QStringList{QStringLiteral("File contents|File has no events recorded!!!")});
  EXPECT_EQ(road.calls.viewer, 0);
}

TEST_F(FlowFixture, ViewOnlyOtherThanOneShowsTheViewer) {
  // Saving needs exactly "1"; another number or a text that is no number falls back to the viewer.
  for (const char* v : {"0", "2", "x"}) {
    view_only(v);
    FakeRoad r = road;
    EXPECT_EQ(run_action_listing_flow(nullptr, state, r.services()), FlowEnd::viewed) << v;
    EXPECT_EQ(r.calls.folder, 0);
  }
}

TEST_F(FlowFixture, SaveWritesCrLfFileNamedAfterTheRecordingReplacingAnOldOne) {
  view_only("1");
  road.folder = dir / "out";
  fs::create_directories(*road.folder);
  // This is 50 bytes and the new listing 29, so writing over it without truncating would leave a
  // tail of old text.
  test::write_bytes(dir / "out/S1_acts.txt", "old content that is longer than the new one......\n");
  EXPECT_EQ(run_action_listing_flow(nullptr, state, road.services()), FlowEnd::written);
  // The name is the recording's without its extension plus _acts.txt, and the two line ends grow
  // by one byte each, from 27 bytes to 29.
  EXPECT_EQ(test::read_bytes(dir / "out/S1_acts.txt"), "  0:01 Start\r\n  0:05 Key F2\r\n");
  EXPECT_EQ(road.calls.viewer, 0);
  EXPECT_TRUE(road.calls.messages.isEmpty());
}

TEST_F(FlowFixture, UnwritableListingFileGivesAMessageNamingIt) {
  view_only("1");
  road.folder = dir / "out";
  // The entry inside also keeps the folder from being empty, so it cannot simply be removed to
  // make room for the file.
  fs::create_directories(dir / "out/S1_acts.txt/blocker");  // a folder where the file should go
  EXPECT_EQ(run_action_listing_flow(nullptr, state, road.services()), FlowEnd::write_failed);
  ASSERT_EQ(road.calls.messages.size(), 1);
  EXPECT_TRUE(road.calls.messages[0].contains(QStringLiteral("S1_acts.txt"))) << road.calls.messages[0].toStdString();
}

// The tool and pravex-cli save one listing byte for byte alike, the CLI taking the
// rewards choice from the same options file.
TEST(SavedListing, CliWritesTheSameBytesAsTheFlow) {
  TempDir dir;
  rawfile::RecordingBuilder b(110);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(600, 1), 256);
  b.text_record(0x4000, 0, "C3-A1").number_record(0xF100, 256, 0);
  // The byte \xe9 on its own is not valid UTF-8, so a text conversion made by one of the two
  // writers would show as a difference.
  b.number_record(0xF0F0, 300, 0).number_record(0xF0F0, 310, 0).text_record(0xF130, 512, "caf\xe9");
  ASSERT_TRUE(b.write(dir / "rec.RAW"));
  fs::create_directories(dir / "Utilities");
  // viewonly=1 sends the flow down the saving road; showrewards=1 must reach both the flow and the
  // CLI from this one file.
  test::write_bytes(dir / "Utilities/pravex.ini", "[pravex]\r\nshowrewards=1\r\nviewonly=1\r\n");
  fs::create_directories(dir / "gui");
  fs::create_directories(dir / "cli");

  ShellState state;
  state.edict = config::default_edict(dir.path());
  // Needs the edict set above, and has to come before the flow, which reads its choices from the
  // state.
  setpopts(state);
  FakeRoad road;
  road.client = client_record("demo1", "SMR");
  road.recording = dir / "rec.RAW";
  road.folder = dir / "gui";
  ShellServices services = road.services();
  services.report = default_services().report;
  ASSERT_EQ(run_action_listing_flow(nullptr, state, services), FlowEnd::written);

  const auto r = test::run_cli({"actions", "--options", "--install-dir", dir.path().string(), "--save",
                                (dir / "cli").string(), (dir / "rec.RAW").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string gui_bytes = test::read_bytes(dir / "gui/rec_acts.txt");
  // This check and the next keep the final comparison from passing on two files that are alike but
  // lack the line ends or the rewards.
  EXPECT_NE(gui_bytes.find("\r\n"), std::string::npos);
  EXPECT_NE(gui_bytes.find("eward"), std::string::npos);  // the options file's rewards choice
  EXPECT_EQ(test::read_bytes(dir / "cli/rec_acts.txt"), gui_bytes);
}

// What a user does who types a folder into the chooser's name field.
void type_folder(QFileDialog* d, const fs::path& folder) {
  // fileNameEdit is the object name inside Qt's own file dialog; a native system dialog has no
  // such child widget.
  auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(folder.string()));
}

// The real folder chooser: a folder named that does not exist yet is made with its parents.
TEST(SelectDestination, NewFolderIsCreatedWithParentsAndCancelGivesNothing) {
  TempDir dir;
  config::Edict edict = config::default_edict(dir.path());
  const fs::path wanted = dir / "new/deeper/still";
  UiScript script;
  QString title;
  script.on_window(QStringLiteral("Select folder to write file into"), [&](QWidget* w) {
    auto* d = qobject_cast<DestinationDialog*>(w);
    title = d->windowTitle();
    type_folder(d, wanted);
    d->accept();
  });
  script.start();
  auto folder = SelectDestination(nullptr, edict);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  ASSERT_TRUE(folder);
  // Compared in canonical form, since the temporary folder may be reached through a symbolic link
  // and the two spellings could differ.
  EXPECT_EQ(fs::weakly_canonical(*folder), fs::weakly_canonical(wanted));
  EXPECT_TRUE(fs::is_directory(wanted));

  UiScript cancel;
  cancel.on_window(QStringLiteral("Select folder to write file into"),
                   [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  cancel.start();
  EXPECT_FALSE(SelectDestination(nullptr, edict));
  EXPECT_TRUE(cancel.finished());
}

TEST(SelectDestination, StartsInTheExportFolderAndAcceptsAnExistingOne) {
  TempDir dir;
  config::Edict edict = config::default_edict(dir.path());
  // Made beforehand, so that the chooser can open in it and accept it as an existing folder.
  fs::create_directories(edict.EXPORTPATH);
  UiScript script;
  QString start;
  script.on_window(QStringLiteral("Select folder to write file into"), [&](QWidget* w) {
    auto* d = qobject_cast<DestinationDialog*>(w);
    start = d->directory().absolutePath();
    // Accepted with nothing typed, so the answer is the folder the chooser started in.
    d->accept();
  });
  script.start();
  auto folder = SelectDestination(nullptr, edict);
  ASSERT_TRUE(folder);
  EXPECT_EQ(fs::canonical(*folder), fs::canonical(edict.EXPORTPATH));
  EXPECT_EQ(fs::canonical(start.toStdString()), fs::canonical(edict.EXPORTPATH));
}

TEST(SelectDestination, FolderThatCannotBeMadeGivesAMessage) {
  TempDir dir;
  config::Edict edict = config::default_edict(dir.path());
  // A plain file cannot hold a subfolder, so making plainfile/sub fails on any platform.
  test::write_bytes(dir / "plainfile", "x");
  UiScript script;
  QString text;
  script.on_window(QStringLiteral("Select folder to write file into"), [&](QWidget* w) {
    auto* d = qobject_cast<DestinationDialog*>(w);
    type_folder(d, dir / "plainfile/sub");
    d->accept();
  });
  // The warning opens after the chooser is accepted and has to be answered, or SelectDestination
  // would not return.
  script.on_window(QStringLiteral("Folder not created"), [&](QWidget* w) {
    text = qobject_cast<QMessageBox*>(w)->text();
    click_button(w, QStringLiteral("OK"));
  });
  script.start();
  EXPECT_FALSE(SelectDestination(nullptr, edict));
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("plainfile/sub"))) << text.toStdString();
}

// The menu loop: the menu holds the root's geometry, each button does its job, and
// closing the menu ends the run.
TEST(MenuLoop, ViewerThenOptionsThenDone) {
  TempDir dir;
  // Without this folder the options file cannot be written, and a warning would open ahead of the
  // first menu step.
  fs::create_directories(dir / "Utilities");
  FakeRoad road;
  road.client = client_record("demo1", "AT");
  road.recording = dir / "x.RAW";
  road.listing = "line\n";
  ShellServices services = road.services();
  // Replaces the fake with the real viewer, so the script has a window whose Done it can press.
  services.show_viewer = [](QWidget* root, const std::string& text, const QString& title, const ViewerSource& source) {
    show_viewer(root, text, title, source, linked_viewer_services());
  };
  services.set_options = [](QWidget* root, ShellState& s) { SetOptions(root, s); };

  RootWindow root;
  QString menu_geometry;
  int menus_seen = 0;
  UiScript script;
  // Registers one visit to the menu. The button is captured by value because the parameter is gone
  // by the time the step runs; the counters live in the test and are captured by reference.
  auto menu_step = [&](const char* button) {
    script.on_window(QStringLiteral("Vantor Pravex Tool 1.0"), [&, button](QWidget* w) {
      ++menus_seen;
      menu_geometry = current_geometry_text(w);
      EXPECT_NE(geometry_hold(w), nullptr);
      click_button(w, QString::fromLatin1(button));
    });
  };
  // The menu is registered three times because the loop shows it again after the viewer and after
  // the options window; the last Done ends the run.
  menu_step("See actions recorded in raw file");
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [](QWidget* w) { click_button(w, QStringLiteral("Done")); });
  menu_step("Change output options");
  script.on_window(QStringLiteral("Pravex options"), [](QWidget* w) { click_button(w, QStringLiteral("Done")); });
  menu_step("Done");
  script.start();
  ShellState final_state;
  config::Edict edict = config::default_edict(dir.path());
  pravex_main(root, dir.path(), edict, services, &final_state);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(menus_seen, 3);
  EXPECT_EQ(menu_geometry, QStringLiteral("800x600+0+0"));
  EXPECT_EQ(current_geometry_text(&root), QStringLiteral("800x600+0+0"));
  EXPECT_TRUE(fs::exists(dir / "Utilities/pravex.ini"));
  // One of the three visits chose the listing, so the client was asked for once.
  EXPECT_EQ(road.calls.client, 1);
}

TEST(MenuLoop, ClosingTheMenuEndsTheRunAndTheMenuSnapsBack) {
  TempDir dir;
  RootWindow root;
  UiScript script;
  QString after_move;
  // The empty folder has no Utilities folder for the options file: one warning before the menu.
  script.on_window(QString::fromLatin1(kOptionsNotWrittenTitle),
                   [](QWidget* w) { click_button(w, QStringLiteral("OK")); });
  script.on_window(QStringLiteral("Vantor Pravex Tool 1.0"), [&](QWidget* w) {
    w->move(50, 60);
    w->resize(300, 200);
    // The geometry is restored through the event loop, not at once, so the step waits up to two
    // seconds for 300x200 at 50,60 to become 800x600 at 0,0.
    wait_until([&] { return current_geometry_text(w) == QStringLiteral("800x600+0+0"); }, 2000);
    after_move = current_geometry_text(w);
    w->close();
  });
  script.start();
  // The default services can be used as they are, since the script closes the menu without
  // pressing a button that would call one.
  pravex_main(root, dir.path(), config::default_edict(dir.path()), default_services());
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(after_move, QStringLiteral("800x600+0+0"));
}

}  // namespace
}  // namespace pravex::gui
