// The preferences editor as a screen reader meets it: every control of every widget type
// is named after its preference, and the buttons by their text.
#include <QLineEdit>

#include "../common/keyboard.hpp"
#include "editor_fixture.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui::test {
namespace {

class AccessibilityPrefs : public EditorTest {};

TEST_F(AccessibilityPrefs, EveryControlNamedAfterItsPreference) {
  write_definitions({{"01All",
                      "all.nin",
                      "All",
                      {{"Owner", "string", bytes_value(""), "Owner"},
                       {"Secret", "password", bytes_value(""), "Secret"},
                       {"Notes", "text", bytes_value(""), "Notes"},
                       {"Count", "integer", StreamValue(0), "Count"},
                       {"Port", "hex", bytes_value("0x0"), "Port"},
                       {"Gain", "float", StreamValue(1.0), "Gain"},
                       {"Verbose", "boolean", StreamValue(0), "Verbose"},
                       {"Mode", "enum", bytes_value("Alpha"), "Mode"},
                       {"Trace", "color", bytes_value("black"), "Trace"},
                       {"Paper", "hexcolor", bytes_value("0xFFFFFF"), "Paper"},
                       {"Title font", "font", bytes_value("('Courier', 10)"), "Title font"},
                       {"Folder", "path", bytes_value(""), "Folder"}},
                      {{"Mode", {"Alpha", "Beta"}}}}});
  write_values("all.nin", {});
  QStringList unnamed;
  QString count_name;
  run([&](QWidget& root, Notebook&) {
    QApplication::processEvents();
    unnamed = unnamed_controls(&root);
    PrefsNote* form = EditorTest::form(root);
    if (form != nullptr)
      if (auto* entry = form->row("Count")->findChild<QLineEdit*>())
        count_name = accessible_text(entry, QAccessible::Name);
    close_all_windows();
  });
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(count_name.contains(QStringLiteral("Count"))) << count_name.toStdString();
}

}  // namespace
}  // namespace pravex::gui::test
