/*
 * Checks how the three options travel between pravex.ini, the ShellState and the options dialog.
 * setpopts works out the file's path from the installation, takes over the values it finds, uses 0
 * for missing ones and writes the file; SetOptions then lets the user change them and stores the
 * result in both places. The tests compare the state in memory with the file as read back from
 * disk. Wherever a dialog or message box would block the call, a UiScript is started beforehand to
 * answer it.
 */
#include "gui/shell/options.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>

#include "config/ini.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using config::kHideName;
using config::kShowRewards;
using config::kViewOnly;
using config::option_index;
using test::TempDir;

// Makes the Utilities folder as well, since setpopts only warns when it is missing and does not
// create it.
ShellState state_for(const fs::path& install) {
  ShellState s;
  s.edict = config::default_edict(install);
  fs::create_directories(install / "Utilities");
  return s;
}

// A failed load is recorded as a test failure but still returns an empty dictionary, so callers
// never dereference a missing config.
config::ConfigDict read_options(const fs::path& file) {
  auto loaded = config::LoadConfig(file);
  EXPECT_TRUE(loaded) << loaded.error;
  return loaded ? *loaded.config : config::ConfigDict{};
}

TEST(Setpopts, FirstStartWritesTheThreeOptionsAsZero) {
  TempDir dir;
  ShellState s = state_for(dir.path());
  setpopts(s);
  EXPECT_EQ(s.options_path, dir.path() / "Utilities" / "pravex.ini");
  const auto file = read_options(s.options_path);
  for (auto key : {kHideName, kShowRewards, kViewOnly}) {
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(file.find(key), nullptr) << key;
    EXPECT_EQ(*file.find(key), "0");
    EXPECT_EQ(option_index(s.popts, key), 0);
  }
  // Looks at the raw bytes, as the parsed dictionary no longer shows the line endings.
  EXPECT_NE(test::read_bytes(s.options_path).find("[pravex]\r\n"), std::string::npos);
}

TEST(Setpopts, OtherSectionsAndValuesAreKept) {
  TempDir dir;
  ShellState s = state_for(dir.path());
  test::write_bytes(dir / "Utilities/pravex.ini",
                    "[pravex]\r\nviewonly=1\r\nextra=keep me\r\n[Other Section]\r\nColour = blue\r\n");
  setpopts(s);
  const auto file = read_options(s.options_path);
  EXPECT_EQ(file.value_or("pravex.viewonly", ""), "1");
  EXPECT_EQ(file.value_or("pravex.extra", ""), "keep me");
  // Keys are looked up as section, dot, name in lower case: Colour under [Other Section] becomes
  // "other section.colour". The value loses the blanks around it.
  EXPECT_EQ(file.value_or("other section.colour", ""), "blue");
  EXPECT_EQ(file.value_or("pravex.hidename", ""), "0");
  EXPECT_EQ(option_index(s.popts, kViewOnly), 1);
}

TEST(Setpopts, UnreadableFileGivesDefaultsAndIsRewritten) {
  TempDir dir;
  ShellState s = state_for(dir.path());
  // Text before any section header can't be parsed, so the read below succeeds only if setpopts
  // has replaced the file.
  test::write_bytes(dir / "Utilities/pravex.ini", "no section header here\n");
  setpopts(s);
  EXPECT_EQ(read_options(s.options_path).value_or("pravex.showrewards", ""), "0");
}

TEST(Setpopts, MissingUtilitiesFolderIsOnlyWarnedAbout) {
  TempDir dir;
  // Built by hand because state_for would create the very folder that has to be missing.
  ShellState s;
  s.edict = config::default_edict(dir.path());
  UiScript script;
  script.on_window(QString::fromLatin1(kOptionsNotWrittenTitle),
                   [](QWidget* w) { click_button(w, QStringLiteral("OK")); });
  script.start();
  setpopts(s);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(option_index(s.popts, kViewOnly), 0);
  EXPECT_FALSE(fs::exists(dir / "Utilities"));
}

TEST(OptionsDialog, ShowsTheMenusInOrderWithCurrentValues) {
  config::ConfigDict popts;
  // The three menus cover three cases: 2 is a valid index, 7 lies beyond the last entry and falls
  // back to the first, and viewonly isn't set at all, which also shows the first entry.
  popts.set(kHideName, "2");
  popts.set(kShowRewards, "7");
  OptionsDialog dialog(nullptr, popts);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pravex options"));
  ASSERT_NE(dialog.menu(2), nullptr);
  EXPECT_EQ(dialog.menu(0)->currentText(), QStringLiteral("Abreviate user name"));
  EXPECT_EQ(dialog.menu(1)->currentText(), QStringLiteral("Not show reward"));
  EXPECT_EQ(dialog.menu(2)->currentText(), QStringLiteral("Just view"));
  EXPECT_EQ(dialog.menu(2)->count(), 2);
  EXPECT_EQ(dialog.menu(2)->itemText(1), QStringLiteral("Save to file"));
  // The width is measured in digits of the menu's own font, so the check holds whatever font the
  // platform supplies.
  const int char_width = QFontMetrics(dialog.menu(0)->font()).horizontalAdvance(QLatin1Char('0'));
  EXPECT_GE(dialog.menu(0)->width(), 30 * char_width);
}

// Done and the close box store the shown choices alike, and the file follows.
TEST(SetOptions, StoresAndPersistsForDoneAndCloseBox) {
  for (bool close_box : {false, true}) {
    TempDir dir;
    ShellState s = state_for(dir.path());
    test::write_bytes(dir / "Utilities/pravex.ini", "[keep]\r\na=1\r\n");
    setpopts(s);
    UiScript script;
    script.on_window(QStringLiteral("Pravex options"), [close_box](QWidget* w) {
      auto* d = qobject_cast<OptionsDialog*>(w);
      d->menu(0)->setCurrentIndex(1);
      d->menu(1)->setCurrentIndex(1);
      d->menu(2)->setCurrentIndex(1);
      if (close_box) {
        w->close();
      } else {
        click_button(w, QStringLiteral("Done"));
      }
    });
    script.start();
    // Blocks until the scripted step closes the dialog. Both ways of closing must give the same
    // state and file, and the unrelated [keep] section must survive the rewrite.
    SetOptions(nullptr, s);
    ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    for (auto key : {kHideName, kShowRewards, kViewOnly}) EXPECT_EQ(option_index(s.popts, key), 1) << key;
    const auto file = read_options(s.options_path);
    EXPECT_EQ(file.value_or("pravex.viewonly", ""), "1") << close_box;
    EXPECT_EQ(file.value_or("pravex.hidename", ""), "1");
    EXPECT_EQ(file.value_or("keep.a", ""), "1");
  }
}

}  // namespace
}  // namespace pravex::gui
