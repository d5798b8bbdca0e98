// Start-up on a demo installation whose settings are bent: invalid folder settings give
// one message, invalid values the "Configuration Error" box, and missing definitions an
// empty settings dictionary with the default folders.
#include "gui/shell/startup.hpp"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <fstream>
#include <regex>

#include "clients/environment.hpp"
#include "demo/demo.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/main_menu.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = demo::make_demo_installation(dir.path(), 1);
    ASSERT_TRUE(made) << made.error;
  }
  void TearDown() override { clients::ResetEdict(); }

  // Replaces the value of `name` in a preference value file.
  void set_value(const char* file, const std::string& name, const std::string& value) {
    const fs::path path = dir / "Preferences/Settings" / file;
    std::string text = test::read_bytes(path);
    const std::regex line("(^|\\n)" + name + " = [^\\r\\n]*");
    ASSERT_TRUE(std::regex_search(text, line)) << name;
    text = std::regex_replace(text, line, "$1" + name + " = " + value);
    test::write_bytes(path, text);
  }

  ShellState start(UiScript& script) {
    script.on_window(QString::fromLatin1(kMenuTitle), [](QWidget* w) { w->close(); });
    script.start();
    RootWindow root;
    ShellState state;
    pravex_main(root, dir.path(), std::nullopt, default_services(), &state);
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    return state;
  }

  test::TempDir dir;
};

TEST_F(Startup, DemoInstallationStartsWithoutMessagesAndTakesItsFolders) {
  UiScript script;
  const ShellState state = start(script);
  EXPECT_EQ(state.edict.PROGRAMPATH, dir.path());
  EXPECT_EQ(state.edict.EXPORTPATH, dir.path() / "Export");
  EXPECT_FALSE(state.edict.SETTINGS.empty());
  EXPECT_EQ(state.edict.FIXFONT.family, "Lucida Console");
  EXPECT_EQ(state.edict.FIXFONT.size, 10);
  EXPECT_EQ(clients::localedict().RAWPATH, state.edict.RAWPATH);
  EXPECT_TRUE(fs::exists(dir / "Utilities/pravex.ini"));
}

// Two folders that do not exist: their defaults stay and the message comes once, before
// the menu (a second box would stand in the menu step's way and fail the script).
TEST_F(Startup, InvalidFoldersGiveOneMessage) {
  set_value("folders.nin", "ExportDir", (dir / "nowhere/export").string());
  set_value("folders.nin", "PrintDir", (dir / "nowhere/print").string());
  UiScript script;
  QString text;
  script.on(
      "folder message", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&](QWidget* w) {
        text = qobject_cast<QMessageBox*>(w)->text();
        click_button(w, QStringLiteral("OK"));
      });
  const ShellState state = start(script);
  // The message names each setting and its folder.
  EXPECT_EQ(text, QStringLiteral("Error: Some user datapaths invalid and set to local directories\n"
                                 "PrintDir: \"%1\" is not a folder\nExportDir: \"%2\" is not a folder")
                      .arg(QString::fromStdString((dir / "nowhere/print").string()),
                           QString::fromStdString((dir / "nowhere/export").string())));
  EXPECT_EQ(state.edict.EXPORTPATH, dir.path() / "Export");
  EXPECT_EQ(state.edict.PRINTPATH, dir.path() / "Print");
}

TEST_F(Startup, InvalidValueGivesTheConfigurationErrorBox) {
  set_value("display.nin", "HipSelect", "Sometimes");
  UiScript script;
  QString title, text;
  script.on(
      "configuration error", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&](QWidget* w) {
        title = w->windowTitle();
        text = qobject_cast<QMessageBox*>(w)->text();
        click_button(w, QStringLiteral("OK"));
      });
  start(script);
  EXPECT_EQ(title, QStringLiteral("Configuration Error"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Error in configuration\nSometimes is invalid for ")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\nPlease fix"))) << text.toStdString();
}

TEST_F(Startup, UnreadableValueFileIsReportedOnceWithFileAndLine) {
  // display.nin holds no folder setting: start-up goes on without it.
  const fs::path file = dir / "Preferences/Settings/display.nin";
  test::write_bytes(file, test::read_bytes(file) + "garbage line\r\n");
  UiScript script;
  int boxes = 0;
  QString title, text;
  script.on(
      "settings not read", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&](QWidget* w) {
        ++boxes;
        title = w->windowTitle();
        text = qobject_cast<QMessageBox*>(w)->text();
        click_button(w, QStringLiteral("OK"));
      });
  const ShellState state = start(script);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(title, QString::fromLatin1(kSettingsProblemTitle));
  EXPECT_TRUE(text.contains(QString::fromStdString(file.string() + ": line ")));
  EXPECT_TRUE(text.contains(QStringLiteral(": no '=' in 'garbage line'"))) << text.toStdString();
  // The sets read fine are kept, the configured folders among them.
  EXPECT_FALSE(state.edict.SETTINGS.empty());
  EXPECT_EQ(state.edict.DATAPATH, dir.path() / "CLIENTS");
}

// A set that holds the folder settings cannot be read: the defaults would be a guess, so
// start-up shows the file, line and cause once and stops before the menu.
TEST_F(Startup, UnknownFoldersStopStartUpWithFileAndLine) {
  const fs::path file = dir / "Preferences/Settings/folders.nin";
  test::write_bytes(file, test::read_bytes(file) + "garbage line\r\n");
  UiScript script;
  int boxes = 0;
  QString text;
  script.on(
      "folders not known", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&](QWidget* w) {
        ++boxes;
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(kSettingsProblemTitle));
        text = qobject_cast<QMessageBox*>(w)->text();
        click_button(w, QStringLiteral("OK"));
      });
  script.start();
  RootWindow root;
  ShellState state;
  EXPECT_FALSE(pravex_main(root, dir.path(), std::nullopt, default_services(), &state));
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(text.contains(QString::fromStdString(file.string() + ": line "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("no '=' in 'garbage line'"))) << text.toStdString();
  EXPECT_FALSE(root.isVisible());
}

TEST_F(Startup, NoDefinitionsGiveEmptySettingsAndDefaultFolders) {
  fs::remove(dir / "BIN/SETTINGS/prefdict.pkl");
  set_value("folders.nin", "ExportDir", (dir / "nowhere").string());  // not read at all now
  UiScript script;
  const ShellState state = start(script);
  EXPECT_TRUE(state.edict.SETTINGS.empty());
  EXPECT_EQ(state.edict.EXPORTPATH, dir.path() / "Export");
  EXPECT_EQ(state.edict.DATAPATH, dir.path() / "CLIENTS");
}

}  // namespace
}  // namespace pravex::gui
