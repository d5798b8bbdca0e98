// The preferences editor as a screen reader meets it: every control of every widget type
// has a name a screen reader can say, each field's name says which preference it edits,
// and the font chooser's controls are named on both of its pages.
#include <QLineEdit>
#include <QTabWidget>

#include "../common/keyboard.hpp"
#include "editor_fixture.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/notebook.hpp"
#include "gui/prefs_editor/option_widgets.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui::test {
namespace {

class AccessibilityPrefs : public EditorTest {};

// What a screen reader says for a control: its name and the labels that name it (on Linux a
// combo box's name is its text, and its label comes through the "labelled by" relation).
QString spoken_name(QWidget* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  if (iface == nullptr) return {};
  QString said = iface->text(QAccessible::Name);
  for (const auto& [label, relation] : iface->relations(QAccessible::Label))
    if (label != nullptr) said += QStringLiteral(" / ") + label->text(QAccessible::Name);
  return said;
}

// The names of the tabs a screen reader finds on the tab bar.
QStringList tab_names(QWidget* bar) {
  QStringList names;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
  for (int i = 0; iface != nullptr && i < iface->childCount(); ++i)
    if (QAccessibleInterface* tab = iface->child(i); tab != nullptr && tab->role() == QAccessible::PageTab)
      names << tab->text(QAccessible::Name);
  return names;
}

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
  QStringList unnamed, misnamed, unnamed_in_chooser;
  UiScript chooser;
  chooser.on_window(QStringLiteral("Font Chooser"), [&unnamed_in_chooser](QWidget* w) {
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("notebook"));
    for (int i = 0; pages != nullptr && i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      for (const QString& control : unnamed_controls(w)) unnamed_in_chooser << pages->tabText(i) + ": " + control;
    }
    click_button(w, QStringLiteral("Cancel"));
  });
  run([&](QWidget& root, Notebook& nb) {
    QApplication::processEvents();
    unnamed = unnamed_controls(&root);
    PrefsNote* form = EditorTest::form(root);
    ASSERT_NE(form, nullptr);
    // The name of each field's control says its preference, as the label beside it does.
    for (const char* name :
         {"Owner", "Secret", "Notes", "Count", "Port", "Gain", "Verbose", "Mode", "Title font", "Folder"}) {
      LabeledWidget* row = form->row(name);
      auto* toggle = qobject_cast<OptionToggle*>(row);
      QWidget* control = toggle ? toggle->checkbutton() : row->label()->buddy();
      const QString said = control ? spoken_name(control) : QString();
      if (!said.contains(QString::fromLatin1(name))) misnamed << QStringLiteral("%1: \"%2\"").arg(name, said);
    }
    if (tab_names(nb.tabbar()) != nb.pagenames())
      misnamed << QStringLiteral("tabs: ") + tab_names(nb.tabbar()).join('|');
    chooser.start();
    qobject_cast<OptionFontButton*>(form->row("Title font")->findChild<OptionFontButton*>())->button()->click();
    close_all_windows();
  });
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(misnamed.isEmpty()) << misnamed.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(chooser.finished()) << chooser.failure().toStdString();
  EXPECT_TRUE(unnamed_in_chooser.isEmpty()) << unnamed_in_chooser.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace pravex::gui::test
