// The preferences editor by keyboard alone, as a person without a mouse uses it: the
// focus starts on the page, every page is reached by Ctrl+Tab / Ctrl+Page Down and by the
// arrows on the tab bar, each kind of field takes a value from the keys, Return on
// "STORE settings" stores, and Escape or Return on the close button leaves.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>

#include "../common/keyboard.hpp"
#include "editor_fixture.hpp"
#include "gui/prefs_editor/counter.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/notebook.hpp"
#include "gui/prefs_editor/option_widgets.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui::test {
namespace {

class KeyboardPrefs : public EditorTest {
 protected:
  // Three pages, between them one field of every kind a person types into.
  void SetUp() override {
    std::filesystem::create_directories(dir / "clients");
    write_definitions({{"01Names",
                        "names.nin",
                        "Names",
                        {{"Owner", "string", bytes_value(""), "Owner"},
                         {"Notes", "text", bytes_value(""), "Notes"},
                         {"Client info", "string", bytes_value(""), "Client folder"}},
                        {}},
                       {"02Numbers",
                        "numbers.nin",
                        "Numbers",
                        {{"Count", "integer", StreamValue(0), "Count"}, {"Gain", "float", StreamValue(1.0), "Gain"}},
                        {}},
                       {"03Looks",
                        "looks.nin",
                        "Looks",
                        {{"Verbose", "boolean", StreamValue(0), "Verbose"},
                         {"Mode", "enum", bytes_value("Alpha"), "Mode"},
                         {"Title font", "font", bytes_value("('Courier', 10)"), "Title font"}},
                        {{"Mode", {"Alpha", "Beta", "Gamma"}}}}});
    write_values("names.nin", {{"Owner", "x"}, {"Notes", "n"}, {"Client_info", (dir / "clients").string()}});
    write_values("numbers.nin", {{"Count", "5"}, {"Gain", "1.0"}});
    write_values("looks.nin", {{"Verbose", "0"}, {"Mode", "Alpha"}, {"Title_font", "('Courier', 10)"}});
  }

  static void activate(QWidget& root) {
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    QApplication::processEvents();
  }

  // The focused control is on the page shown (not on a page taken down, not nowhere).
  static bool focus_on_page(QWidget& root, Notebook& nb) {
    QWidget* focused = root.focusWidget();
    QWidget* page = nb.page(nb.current());
    return focused != nullptr && page != nullptr && page->isAncestorOf(focused) && focused->isVisible();
  }
};

// A key that changes the page or closes a dialog, and the events it leaves for the loop
// (a page's form shows its controls from there), as between two keys a person types.
void press_and_settle(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  press(window, key, modifiers);
  QApplication::processEvents();
}

void replace_text(QWidget* window, const QString& text) {
  press(window, Qt::Key_A, Qt::ControlModifier);
  type(window, text);
}

TEST_F(KeyboardPrefs, EveryPageByTheTabKeysAndByTheTabBar) {
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* page;
  };
  QStringList seen_by_keys, seen_on_bar;
  bool focus_followed = true, bar_reached = false, bar_kept_focus = true;
  run([&](QWidget& root, Notebook& nb) {
    activate(root);
    focus_followed = focus_on_page(root, nb);
    // From a field of the page: the page keys, each wrapping at the ends.
    for (const Step& s :
         {Step{Qt::Key_Tab, Qt::ControlModifier, "Numbers"}, Step{Qt::Key_PageDown, Qt::ControlModifier, "Looks"},
          Step{Qt::Key_PageDown, Qt::ControlModifier, "Names"}, Step{Qt::Key_PageUp, Qt::ControlModifier, "Looks"},
          Step{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Numbers"}}) {
      press_and_settle(&root, s.key, s.modifiers);
      seen_by_keys << nb.getcurselection();
      // The field that had the focus went with its page: the new page has it now.
      focus_followed = focus_followed && focus_on_page(root, nb);
    }
    // Shift+Tab from the first field reaches the tab bar; the arrows walk the tabs there.
    bar_reached = tab_until(&root, [&nb](const QWidget* w) { return w == nb.tabbar(); });
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Home, Qt::Key_End}) {
      press_and_settle(&root, key);
      seen_on_bar << nb.getcurselection();
      bar_kept_focus = bar_kept_focus && root.focusWidget() == nb.tabbar();
    }
    press(&root, Qt::Key_Escape);
  });
  EXPECT_EQ(seen_by_keys, (QStringList{"Numbers", "Looks", "Names", "Looks", "Numbers"}));
  EXPECT_TRUE(focus_followed);
  EXPECT_TRUE(bar_reached);
  EXPECT_EQ(seen_on_bar, (QStringList{"Looks", "Looks", "Numbers", "Names", "Names", "Looks"}));
  EXPECT_TRUE(bar_kept_focus);
}

TEST_F(KeyboardPrefs, EveryKindOfFieldChangedAndStoredByKeys) {
  const QString folder = QString::fromStdString((dir / "CLIENTS").string());  // found whatever its case
  QString font_window;
  UiScript font_script;
  font_script.on_window(QStringLiteral("Font Chooser"), [&font_window](QWidget* w) {
    font_window = w->windowTitle();
    press(w, Qt::Key_S, Qt::AltModifier);  // "&Size:" leads to the size box
    replace_text(w, QStringLiteral("14"));
    press(w, Qt::Key_B, Qt::AltModifier);  // "&Bold"
    // A mnemonic clicks its box as a short press does: once the loop has run on.
    auto* dialog = qobject_cast<TagAttributeChooserDialog*>(w);
    if (!dialog || !wait_until([dialog] { return dialog->style_box(0)->isChecked(); }))
      ADD_FAILURE() << "Alt+B does not check Bold";
    press(w, Qt::Key_Return);  // OK, the dialog's default
  });
  std::vector<QString> failed;
  const PrefSetupResult result = run([&](QWidget& root, Notebook&) {
    activate(root);
    auto expect_focus = [&](const char* name, auto wanted) {
      if (!tab_until(&root, wanted)) failed.push_back(QString::fromLatin1(name));
    };
    auto field_of = [&root](const char* name) -> QWidget* {
      LabeledWidget* row = EditorTest::form(root)->row(name);
      if (auto* toggle = qobject_cast<OptionToggle*>(row)) return toggle->checkbutton();
      return row->label()->buddy();
    };
    // Names: a line, a text of two lines, a folder.
    expect_focus("Owner", [&](const QWidget* w) { return w == field_of("Owner"); });
    replace_text(&root, QStringLiteral("Ann"));
    expect_focus("Notes", [&](const QWidget* w) { return w == field_of("Notes"); });
    replace_text(&root, QStringLiteral("first"));
    press(&root, Qt::Key_Return);  // a new line in the text, not a button
    type(&root, QStringLiteral("second"));
    expect_focus("Client folder", [&](const QWidget* w) { return w == field_of("Client info"); });
    replace_text(&root, folder);
    expect_focus("STORE", [](const QWidget* w) {
      auto* b = qobject_cast<const QPushButton*>(w);
      return b && b->text() == QString::fromLatin1(kStoreButton);
    });
    press(&root, Qt::Key_Return);
    // Numbers (leaving a page stores it: nothing else is pressed there).
    press_and_settle(&root, Qt::Key_PageDown, Qt::ControlModifier);
    expect_focus("Count", [&](const QWidget* w) { return w == field_of("Count"); });
    press(&root, Qt::Key_Up);
    press(&root, Qt::Key_Up);
    expect_focus("Gain", [&](const QWidget* w) { return w == field_of("Gain"); });
    replace_text(&root, QStringLiteral("2.5"));
    // Looks: a check box, a choice, a font by its chooser.
    press_and_settle(&root, Qt::Key_PageDown, Qt::ControlModifier);
    expect_focus("Verbose", [&](const QWidget* w) { return w == field_of("Verbose"); });
    press(&root, Qt::Key_Space);
    expect_focus("Mode", [&](const QWidget* w) { return w == field_of("Mode"); });
    press(&root, Qt::Key_Down);
    press(&root, Qt::Key_Down);
    expect_focus("Title font", [&](const QWidget* w) { return w == field_of("Title font"); });
    font_script.start();
    press_and_settle(&root, Qt::Key_Return);  // Return on the focused button, as on every other
    expect_focus("Close", [](const QWidget* w) {
      auto* b = qobject_cast<const QPushButton*>(w);
      return b && b->text() == QString::fromLatin1(kCloseButton);
    });
    press(&root, Qt::Key_Return);  // stores the page and leaves the editor
  });
  for (const QString& name : failed) ADD_FAILURE() << "Tab does not reach " << name.toStdString();
  EXPECT_TRUE(font_script.finished()) << font_script.failure().toStdString();
  EXPECT_EQ(font_window, QStringLiteral("Font Chooser"));
  EXPECT_EQ(result.result, 0);  // the close button
  EXPECT_EQ(stored("names.nin", "Owner"), "Ann");
  EXPECT_EQ(stored("names.nin", "Notes"), "first|second");
  EXPECT_EQ(stored("names.nin", "Client info"), folder.toStdString());
  EXPECT_EQ(stored("numbers.nin", "Count"), "7");
  EXPECT_EQ(stored("numbers.nin", "Gain"), "2.5");
  EXPECT_EQ(stored("looks.nin", "Verbose"), "1");
  EXPECT_EQ(stored("looks.nin", "Mode"), "Gamma");
  EXPECT_EQ(stored("looks.nin", "Title font"), "('Courier', 14, 'bold')");
}

// Escape is the window's close box: the page is stored and the editor ends as closed.
TEST_F(KeyboardPrefs, EscapeStoresThePageAndLeaves) {
  const PrefSetupResult result = run([&](QWidget& root, Notebook&) {
    activate(root);
    replace_text(&root, QStringLiteral("Escaped"));  // the first field has the focus
    press(&root, Qt::Key_Escape);
  });
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(stored("names.nin", "Owner"), "Escaped");
}

}  // namespace
}  // namespace pravex::gui::test
