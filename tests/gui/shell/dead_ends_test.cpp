// Where the tool used to stop without a word, it now says why: a demo made by the demo
// script starts clean, a folder that is no installation is named at start-up, options
// that cannot be saved are warned about once, a client without a listable recording gets
// a message, a listing file that cannot be written names its path and the real reason,
// and the folder chooser's OK takes a folder that does not exist yet.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "clients/environment.hpp"
#include "demo/demo.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/action_listing_flow.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/installation_choice.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/startup.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using config::kViewOnly;
using test::TempDir;

struct Box {
  QString title;
  QString text;
};

// Every message box until the menu comes; the menu is then left.  A box after the menu
// would stand in the way of the script and fail it.
class StartUp {
 public:
  explicit StartUp(int boxes) {
    for (int i = 0; i < boxes; ++i) {
      script.on(
          "message box", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
          [this](QWidget* w) {
            seen.push_back({w->windowTitle(), qobject_cast<QMessageBox*>(w)->text()});
            // The box of a folder that is no installation offers ways on instead of OK.
            if (!click_button(w, QStringLiteral("OK"))) click_button(w, QString::fromLatin1(kGoOnWithDefaults));
          });
    }
  }
  StartUp& then_menu(const char* button) {
    script.on_window(QString::fromLatin1(kMenuTitle),
                     [button](QWidget* w) { click_button(w, QString::fromLatin1(button)); });
    return *this;
  }
  ShellState run(const fs::path& install) {
    script.on_window(QString::fromLatin1(kMenuTitle), [](QWidget* w) { w->close(); });
    script.start();
    RootWindow root;
    ShellState state;
    pravex_main(root, install, std::nullopt, default_services(), &state);
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    clients::ResetEdict();
    return state;
  }
  UiScript script{8000};
  std::vector<Box> seen;
};

fs::path make_demo_script() { return fs::path(PRAVEX_SOURCE_DIR) / "tools" / "make-demo.sh"; }

test::CommandResult run_make_demo(const fs::path& where) {
  return test::run_command("bash '" + make_demo_script().string() + "' '" + std::string(PRAVEX_CLI) + "' '" +
                           where.string() + "'");
}

TEST(FirstStart, DemoMadeByTheDemoScriptStartsWithoutAMessage) {
  TempDir dir;
  const fs::path demo = dir / "demo";
  const auto made = run_make_demo(demo);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  StartUp start(0);
  const ShellState state = start.run(demo);
  EXPECT_TRUE(start.seen.empty());
  EXPECT_EQ(state.edict.EXPORTPATH, demo / "Export");
  EXPECT_FALSE(state.edict.SETTINGS.empty());

  // Made once: a second run keeps it as it is.
  test::write_bytes(demo / "Export/kept.txt", "x");
  ASSERT_EQ(run_make_demo(demo).exit_code, 0);
  EXPECT_TRUE(fs::exists(demo / "Export/kept.txt"));
}

TEST(FirstStart, DemoWithoutTheStampIsMadeAgain) {
  TempDir dir;
  const fs::path demo = dir / "demo";
  // What an interrupted run, or the old made-aside-then-moved demo, leaves behind.
  ASSERT_TRUE(demo::make_demo_installation(dir / "demo.partial", 1));
  fs::rename(dir / "demo.partial", demo);
  StartUp before(1);
  before.run(demo);
  ASSERT_EQ(before.seen.size(), 1u);
  EXPECT_TRUE(before.seen[0].text.startsWith(QString::fromLatin1(kInvalidFoldersText) + QLatin1Char('\n')))
      << before.seen[0].text.toStdString();

  ASSERT_EQ(run_make_demo(demo).exit_code, 0);
  EXPECT_TRUE(fs::exists(demo / ".demo-complete"));
  StartUp after(0);
  after.run(demo);
  EXPECT_TRUE(after.seen.empty());
}

TEST(FirstStart, FolderThatIsNoInstallationIsNamedOnce) {
  TempDir dir;
  fs::create_directories(dir / "empty");
  test::write_bytes(dir / "empty/readme.txt", "not the suite");
  for (const fs::path& where : {dir / "missing", dir / "empty"}) {
    SCOPED_TRACE(where.string());
    StartUp start(1);
    const ShellState state = start.run(where);
    ASSERT_EQ(start.seen.size(), 1u);
    EXPECT_EQ(start.seen[0].title, QString::fromLatin1(kInstallationTitle));
    EXPECT_TRUE(start.seen[0].text.contains(QString::fromStdString(where.string())))
        << start.seen[0].text.toStdString();
    EXPECT_TRUE(start.seen[0].text.contains(QStringLiteral("--install-dir")));
    // The tool goes on with the defaults for that folder.
    EXPECT_EQ(state.edict.DATAPATH, where / "CLIENTS");
  }
}

TEST(Options, FileThatCannotBeWrittenIsWarnedAboutOnce) {
  TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir.path(), 1));
  fs::create_directories(dir / "Utilities/pravex.ini/in-the-way");  // a folder where the file belongs
  StartUp start(1);
  // The options dialog writes again; no second warning may stand before the next menu.
  start.script.on_window(QString::fromLatin1(kMenuTitle),
                         [](QWidget* w) { click_button(w, QString::fromLatin1(kMenuOptions)); });
  start.script.on_window(QString::fromLatin1(kOptionsTitle),
                         [](QWidget* w) { click_button(w, QStringLiteral("Done")); });
  const ShellState state = start.run(dir.path());
  ASSERT_EQ(start.seen.size(), 1u);
  EXPECT_EQ(start.seen[0].title, QString::fromLatin1(kOptionsNotWrittenTitle));
  EXPECT_TRUE(start.seen[0].text.contains(QStringLiteral("pravex.ini"))) << start.seen[0].text.toStdString();
  EXPECT_TRUE(start.seen[0].text.contains(QStringLiteral("it is a folder, not a regular file")))
      << start.seen[0].text.toStdString();
  EXPECT_TRUE(state.options_warned);
  EXPECT_EQ(state.popts.value_or(std::string(kViewOnly), ""), "0");  // the options still apply
}

// The listing flow with the client step answered and the rest real.
struct Flow {
  TempDir dir;
  ShellState state;
  QStringList messages;
  std::optional<fs::path> folder;
  Flow() { state.edict = config::default_edict(dir.path()); }
  ShellServices services() {
    ShellServices s = default_services();
    s.select_client = [](QWidget*, ShellState&) {
      config::ConfigDict d;
      d.set("client.clientid", "demo1");
      d.set("pcode", "SMR");
      return std::optional<config::ConfigDict>(d);
    };
    s.select_destination = [this](QWidget*, ShellState&) { return folder; };
    s.show_message = [this](QWidget*, MessageKind, const QString& title, const QString& text) {
      messages << title + "|" + text;
    };
    return s;
  }
};

TEST(NoRecording, FolderWithoutAListableRecordingSaysWhy) {
  Flow flow;
  RootWindow root;
  // No recording files at all.
  EXPECT_EQ(run_action_listing_flow(&root, flow.state, flow.services()), FlowEnd::nothing_listed);
  ASSERT_EQ(flow.messages.size(), 1);
  EXPECT_TRUE(flow.messages[0].startsWith(QStringLiteral("No recordings|No recording of client demo1 (SMR)")))
      << flow.messages[0].toStdString();
  EXPECT_TRUE(flow.messages[0].contains(QStringLiteral("holds no recording files"))) << flow.messages[0].toStdString();

  // Two damaged files: how many were left out and the first with its cause.
  test::write_bytes(flow.dir / "CLIENTS/demo1/SMR/A1.RAW", std::string(100, '\x01'));
  test::write_bytes(flow.dir / "CLIENTS/demo1/SMR/B2.RAW", "");
  flow.messages.clear();
  EXPECT_EQ(run_action_listing_flow(&root, flow.state, flow.services()), FlowEnd::nothing_listed);
  ASSERT_EQ(flow.messages.size(), 1);
  const QString& text = flow.messages[0];
  EXPECT_TRUE(text.contains(QStringLiteral("2 files were left out; the first, A1.RAW: "))) << text.toStdString();
  // The cause is the reader's own.
  EXPECT_TRUE(text.contains(QStringLiteral("holds 100 bytes, fewer than the 270 of a recording header")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString((flow.dir / "CLIENTS/demo1/SMR").generic_string())))
      << text.toStdString();
}

TEST(NoRecording, CancelledChoiceStaysSilent) {
  Flow flow;
  ASSERT_TRUE(demo::make_demo_installation(flow.dir.path(), 1));
  ShellServices s = flow.services();
  s.select_client = [](QWidget*, ShellState&) {
    config::ConfigDict d;
    d.set("client.clientid", "JDOE");
    d.set("pcode", "SMR");
    return std::optional<config::ConfigDict>(d);
  };
  UiScript script;
  script.on_window(QString::fromLatin1(kSelectFileTitle),
                   [](QWidget* w) { click_button(w, QStringLiteral("Cancel")); });
  script.start();
  RootWindow root;
  EXPECT_EQ(run_action_listing_flow(&root, flow.state, s), FlowEnd::no_recording);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(flow.messages.isEmpty());
}

TEST(FileNotWritten, NamesThePathOnceAndTheRealReason) {
  Flow flow;
  flow.state.popts.set(kViewOnly, "1");
  flow.folder = flow.dir / "out";
  fs::create_directories(flow.dir / "out/S1_acts.txt/blocker");
  ShellServices s = flow.services();
  s.select_file = [&](QWidget*, ShellState&, const fs::path&, const std::string&) { return flow.dir / "S1.RAW"; };
  s.report = [](const fs::path&, int) { return std::optional<std::string>("  0:01.00  Run\n"); };
  EXPECT_EQ(run_action_listing_flow(nullptr, flow.state, s), FlowEnd::write_failed);
  ASSERT_EQ(flow.messages.size(), 1);
  const QString text = flow.messages[0];
  EXPECT_TRUE(text.startsWith(QStringLiteral("File not written|"))) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("S1_acts.txt")), 1) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("it is a folder, not a regular file"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Success")));
}

TEST(SelectDestination, OkButtonTakesATypedFolderThatDoesNotExistYet) {
  TempDir dir;
  config::Edict edict = config::default_edict(dir.path());
  fs::create_directories(edict.EXPORTPATH);
  bool enabled = false;
  UiScript script;
  script.on_window(QString::fromLatin1(kDestinationTitle), [&](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("fresh"));
    auto* d = qobject_cast<DestinationDialog*>(w);
    QAbstractButton* ok = nullptr;
    for (auto* b : d->findChildren<QAbstractButton*>())
      if (b->text() == QStringLiteral("OK")) ok = b;
    ASSERT_NE(ok, nullptr);
    enabled = wait_until([ok] { return ok->isEnabled(); }, 2000);
    QTest::mouseClick(ok, Qt::LeftButton);
    // A button that did nothing must not leave the dialog waiting for a human.
    if (!wait_until([w] { return !w->isVisible(); }, 1000)) qobject_cast<QDialog*>(w)->reject();
  });
  script.start();
  const auto folder = SelectDestination(nullptr, edict);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(enabled);
  ASSERT_TRUE(folder);
  EXPECT_EQ(fs::weakly_canonical(*folder), fs::weakly_canonical(edict.EXPORTPATH / "fresh"));
  EXPECT_TRUE(fs::is_directory(edict.EXPORTPATH / "fresh"));
}

}  // namespace
}  // namespace pravex::gui
