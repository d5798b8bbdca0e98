// The preferences editor as a screen reader meets it: every control of every widget type
// has a name a screen reader can say.
#include <QLineEdit>

#include "../common/keyboard.hpp"
#include "editor_fixture.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui::test {
namespace {

class AccessibilityPrefs : public EditorTest {};

TEST_F(AccessibilityPrefs, EveryControlNamed) {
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
  run([&](QWidget& root, Notebook&) {
    QApplication::processEvents();
    unnamed = unnamed_controls(&root);
    close_all_windows();
  });
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace pravex::gui::test
