// The editor on the demo installation's settings, as `pravex --preferences` opens them:
// every widget type is on one of its pages, and visiting every page and leaving keeps
// every stored value.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <regex>
#include <set>

#include "config/startup.hpp"
#include "demo/demo.hpp"
#include "editor_fixture.hpp"
#include "gui/prefs_editor/option_widgets.hpp"
#include "gui/prefs_editor/prefs_note.hpp"
#include "gui/prefs_editor/run_preferences.hpp"

namespace pravex::gui::test {
namespace {

namespace fs = std::filesystem;

// The entry lines of every value file in the folder, without the dated header.
std::map<std::string, std::string> entries(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& file : fs::directory_iterator(folder)) {
    const std::string text = pravex::test::read_bytes(file.path());
    // The date may change when a file is rewritten, so it is blanked on both sides of a
    // comparison. The match stops before the line end, and all other bytes count. Since the map is
    // keyed by file name, an added or missing file shows up as well.
    out[file.path().filename().string()] = std::regex_replace(text, std::regex("# Last updated: [^\\r\\n]*"), "");
  }
  return out;
}

// The order of the checks matters. The plain line edit is asked for last, so a row with a combo
// box or a counter is never taken for an entry, even if it has a line edit inside.
const char* kind_of(LabeledWidget* row) {
  if (qobject_cast<LabelWidget*>(row))
    return qobject_cast<QFrame*>(row->parentWidget()) ? "locked title" : "locked value";
  if (qobject_cast<OptionToggle*>(row)) return "toggle";
  if (auto* c = qobject_cast<OptionColorButton*>(row)) return c->hex() ? "hex colour" : "colour";
  if (row->findChild<OptionFontButton*>()) return "font";  // its dialog holds a combo box
  if (row->findChild<QComboBox*>()) return "option menu";
  if (auto* counter = row->findChild<Counter*>())
    return counter->kind() == Counter::Kind::integer ? "integer"
           : counter->kind() == Counter::Kind::hex   ? "hex"
                                                     : "float";
  if (row->findChild<QPlainTextEdit*>()) return "text";
  if (auto* entry = row->findChild<QLineEdit*>())
    return entry->echoMode() == QLineEdit::Password ? "password" : "entry";
  // This is not among the expected kinds, so a row of an unknown type makes the set comparison
  // fail.
  return "?";
}

TEST(DemoPreferences, EveryWidgetTypeIsOnAPageAndVisitingKeepsEveryValue) {
  pravex::test::TempDir dir;
  auto made = demo::make_demo_installation(dir.path(), 1);
  ASSERT_TRUE(made) << made.error;
  const PreferencesRun run = preferences_run(dir.path(), std::nullopt);
  const auto before = entries(run.basepath);

  std::set<std::string> kinds;
  PrefSetupOptions options;
  options.basepath = run.basepath;
  options.deffilebase = run.deffilebase;
  options.allowextra = 1;
  // The demo settings must need no correction, so a single report from the editor fails the test.
  options.saywhy = [](std::string_view value, std::string_view comment, const config::StreamValue&, std::string_view) {
    ADD_FAILURE() << "reported " << value << " for " << comment;
  };
  // A failed ASSERT inside this body leaves only the body, not the test; the window then stays
  // open until the timeout in run_on closes it.
  const auto result = EditorTest::run_on(run.deffile, options, [&kinds](QWidget& root, Notebook& nb) {
    EXPECT_EQ(nb.pagenames(), (QStringList{"Folders", "Display", "Devices"}));
    for (int page = 0; page < nb.tabbar()->count(); ++page) {
      EditorTest::click_tab(nb, page);
      EXPECT_EQ(nb.getcurselection(), nb.pagenames().value(page));
      auto* form = EditorTest::form(root);
      ASSERT_NE(form, nullptr);
      // A set drops repeats, so it does not matter how many rows of a kind the pages hold, only
      // that each of the 13 kinds appears at least once.
      for (const auto& name : form->set()->keys()) kinds.insert(kind_of(form->row(name)));
    }
    // Closing the window ends the editor's loop, and the result for leaving this way is -1.
    root.close();
  });
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(kinds, (std::set<std::string>{"locked title", "locked value", "toggle", "option menu", "integer", "hex",
                                          "float", "colour", "hex colour", "text", "font", "entry", "password"}));
  EXPECT_EQ(entries(run.basepath), before);
}

// An installation in a folder whose name has a letter beyond ASCII: the folder settings
// hold that path as the system spells it, so the page shows "Zoë", not "ZoÃ«", and a folder
// typed with such a letter is stored so that start-up finds it.
TEST(DemoPreferences, FolderPathsWithLettersBeyondAsciiShownAndStoredAsTheSystemSpellsThem) {
  pravex::test::TempDir dir;
  const fs::path install = dir.path() / "Zo\xc3\xab";  // "Zoë" in UTF-8
  auto made = demo::make_demo_installation(install, 1);
  ASSERT_TRUE(made) << made.error;
  const fs::path exports = install / "Exports \xc3\xa9t\xc3\xa9";  // "Exports été"
  fs::create_directories(exports);
  const PreferencesRun run = preferences_run(install, std::nullopt);
  PrefSetupOptions options;
  options.basepath = run.basepath;
  options.deffilebase = run.deffilebase;
  options.allowextra = 1;
  QStringList shown;
  UiScript boxes;
  boxes.on_window(QString::fromLatin1(kFolderWarningTitle), [](QWidget* w) {
    ADD_FAILURE() << "warned of missing folders";
    w->close();
  });
  const auto result = EditorTest::run_on(run.deffile, options, [&](QWidget& root, Notebook& nb) {
    nb.selectpage(QStringLiteral("Folders"));
    QApplication::processEvents();
    PrefsNote* form = EditorTest::form(root);
    ASSERT_NE(form, nullptr);
    for (auto* entry : form->interior()->findChildren<QLineEdit*>()) shown << entry->text();
    auto* export_entry = form->row("ExportDir")->findChild<QLineEdit*>();
    export_entry->setText(QString::fromUtf8(exports.string()));
    boxes.start();
    form->button(QString::fromLatin1(kStoreButton))->click();
    close_all_windows();
  });
  EXPECT_EQ(result.result, -1);
  ASSERT_FALSE(shown.isEmpty());
  for (const QString& text : shown) {
    EXPECT_TRUE(text.contains(QStringLiteral("/Zo\u00eb/"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\u00c3"))) << text.toStdString();
  }
  const std::string stored = pravex::test::read_bytes(run.basepath / "folders.nin");
  EXPECT_NE(stored.find("ExportDir = " + exports.string()), std::string::npos) << stored;
  // The other folders are written back as they were.
  EXPECT_NE(stored.find("Client_info = " + (install / "CLIENTS").string()), std::string::npos) << stored;
  EXPECT_TRUE(config::names_existing_folder(exports.string()));
}

TEST(DemoPreferences, DefinitionsThatCannotBeReadGiveStatusOne) {
  pravex::test::TempDir dir;
  // The folder is still empty, so there are no definitions to open.
  EXPECT_EQ(run_preferences(dir.path(), std::nullopt), 1);
  // A pickle that starts a list but breaks off before the "." that ends a stream, so the file
  // opens but cannot be decoded.
  pravex::test::write_bytes(dir / "broken.pkl", "(lp0\n");
  EXPECT_EQ(run_preferences(dir.path(), dir / "broken.pkl"), 1);
  // A definitions path given by the caller is split into its file name and the folder that holds
  // it.
  const PreferencesRun given = preferences_run(dir.path(), dir / "broken.pkl");
  EXPECT_EQ(given.deffile, "broken.pkl");
  EXPECT_EQ(given.basepath, dir.path());
}

}  // namespace
}  // namespace pravex::gui::test
