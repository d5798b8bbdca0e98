// The preferences editor by keyboard alone: Tab reaches every editable control of a
// page (and leaves a text box, which must not swallow it), typed values and a toggled box are stored by Return on "STORE settings", and
// Return on the close button leaves the editor.
#include <QCheckBox>
#include <QLineEdit>

#include "../common/keyboard.hpp"
#include "editor_fixture.hpp"
#include "gui/prefs_editor/option_widgets.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui::test {
namespace {

class KeyboardPrefs : public EditorTest {};

void replace_text(QWidget* window, const QString& text) {
  press(window, Qt::Key_A, Qt::ControlModifier);
  type(window, text);
}

TEST_F(KeyboardPrefs, ValuesTypedToggledAndStoredByKeys) {
  write_definitions({{"01K",
                      "k.nin",
                      "K",
                      {{"Owner", "string", bytes_value(""), "Owner"},
                       {"Notes", "text", bytes_value(""), "Notes"},
                       {"Count", "integer", StreamValue(0), "Count"},
                       {"Verbose", "boolean", StreamValue(0), "Verbose"}},
                      {}}});
  write_values("k.nin", {{"Owner", "x"}, {"Notes", "n"}, {"Count", "1"}, {"Verbose", "0"}});
  bool reached_all = false, closed_by_return = false;
  run([&](QWidget& root, Notebook&) {
    PrefsNote* form = EditorTest::form(root);
    ASSERT_NE(form, nullptr);
    auto* owner = form->row("Owner")->findChild<QLineEdit*>();
    auto* count = form->row("Count")->findChild<QLineEdit*>();
    auto* verbose = qobject_cast<OptionToggle*>(form->row("Verbose"))->checkbutton();
    reached_all = tab_to(&root, owner);
    replace_text(&root, QStringLiteral("Ann"));
    reached_all = reached_all && tab_to(&root, count);
    replace_text(&root, QStringLiteral("7"));
    reached_all = reached_all && tab_to(&root, verbose);
    press(&root, Qt::Key_Space);
    reached_all = reached_all && tab_to_button(&root, QString::fromLatin1(kStoreButton));
    press(&root, Qt::Key_Return);
    EXPECT_EQ(stored("k.nin", "Owner"), "Ann");
    EXPECT_EQ(stored("k.nin", "Notes"), "n");  // passed through, nothing typed into it
    EXPECT_EQ(stored("k.nin", "Count"), "7");
    EXPECT_EQ(stored("k.nin", "Verbose"), "1");
    if (tab_to_button(&root, QString::fromLatin1(kCloseButton))) {
      closed_by_return = true;
      press(&root, Qt::Key_Return);  // leaves the editor: the run returns
    }
  });
  EXPECT_TRUE(reached_all);
  EXPECT_TRUE(closed_by_return);
}

}  // namespace
}  // namespace pravex::gui::test
