// The font chooser page (the "Family" list, the four style boxes, the sizes 1 to 50) and
// the rule that a value changes only where the user changed it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "gui/common/suite_text.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/option_widgets.hpp"

namespace pravex::gui {
namespace {

// Opens the font button's dialog on `stored`, lets `act` work in it, presses OK and gives
// the variable's text after.
QString chosen_after(const QString& stored, const std::function<void(TagAttributeChooserDialog&)>& act) {
  // The button is built on this variable's address, so the variable is declared first and outlives
  // it.
  TextVariable variable;
  variable.set(stored);
  OptionFontButton button(&variable);
  UiScript script;
  // The handler has to do its work inside the click() below: the script is checked and the
  // variable is read as soon as that call returns.
  script.on_window(QStringLiteral("Font Chooser"), [&act](QWidget* w) {
    auto* dialog = qobject_cast<TagAttributeChooserDialog*>(w);
    // A failed ASSERT returns from this lambda only, before OK is pressed; chosen_after itself
    // goes on and still returns the variable's text.
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    QTest::mouseClick(dialog->ok_button(), Qt::LeftButton);
  });
  script.start();
  button.button()->click();
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  return variable.get();
}

// Puts a size in the box by key events, as a user does; QLineEdit emits textEdited for keys but
// not for setText. With everything selected, the first key replaces the old text, so typing 14
// over 12 gives 14 and not 1214.
void type_size(TagAttributeChooserDialog& d, const char* size) {
  QLineEdit* entry = d.size_box()->lineEdit();
  entry->setFocus();
  entry->selectAll();
  QTest::keyClicks(entry, QString::fromLatin1(size));
}

// Each case compares the whole text after OK, so a part that was rewritten without being touched
// shows up too. In the second case only Bold, box 0, is clicked: the unlisted family and the size
// -12 stay, and 'bold' is written ahead of the stored 'italic'.
TEST(FontChooser, OnlyWhatTheUserChangesChanges) {
  struct Case {
    const char* name;
    QString stored;
    std::function<void(TagAttributeChooserDialog&)> act;
    QString expected;
  };
  const Case cases[] = {
      {"size of a bold Helvetica", QStringLiteral("('Helvetica', 12, 'bold')"),
       [](TagAttributeChooserDialog& d) { type_size(d, "14"); }, QStringLiteral("('Helvetica', 14, 'bold')")},
      {"a family the list lacks and a pixel size", QStringLiteral("('No Such Family', -12, 'italic')"),
       [](TagAttributeChooserDialog& d) { QTest::mouseClick(d.style_box(0), Qt::LeftButton); },
       QStringLiteral("('No Such Family', -12, 'bold', 'italic')")},
      {"attributes beyond the four and missing ones",
       QStringLiteral("(('Courier', 10), {'relief': 'sunken', 'spacing1': 2})"),
       [](TagAttributeChooserDialog& d) { type_size(d, "11"); },
       QStringLiteral("(('Courier', 11), {'relief': 'sunken', 'spacing1': 2})")},
      {"a missing attribute the user sets", QStringLiteral("(('Courier', 10), {'relief': 'sunken'})"),
       [](TagAttributeChooserDialog& d) {
         // No border width is stored here. One step up gives 2, from the 1 that the box starts
         // with, and only that attribute joins the dictionary: background and foreground stay out.
         d.border_box()->setFocus();
         QTest::keyClick(d.border_box(), Qt::Key_Up);
       },
       QStringLiteral("(('Courier', 10), {'relief': 'sunken', 'borderwidth': 2})")},
      {"OK without a change", QStringLiteral("('Helvetica', 12, 'bold')"), [](TagAttributeChooserDialog&) {},
       QStringLiteral("('Helvetica', 12, 'bold')")},
      {"passing through the family list", QStringLiteral("('Helvetica', 12, 'bold')"),
       [](TagAttributeChooserDialog& d) {
         // A Qt item view that gets the focus without a current row can make one current by
         // itself. Going in and out by Tab must not count that as the user's choice of a family.
         d.family_list()->setFocus(Qt::TabFocusReason);
         QTest::keyClick(d.family_list(), Qt::Key_Tab);
       },
       QStringLiteral("('Helvetica', 12, 'bold')")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chosen_after(c.stored, c.act), c.expected);
  }
}

TEST(FontChooser, TheStoredFamilyIsSelectedWithoutRegardToCase) {
  QString family;
  // Looks for a family that suite_bytes accepts and whose name has a capital. With a name already
  // in lower case, the stored text and the list entry would be equal and the test would show
  // nothing about case.
  for (const QString& name : QFontDatabase::families())
    if (suite_bytes(name) && name != name.toLower()) {
      family = name;
      break;
    }
  if (family.isEmpty()) GTEST_SKIP() << "no font family with capitals on this machine";
  const QString stored = QStringLiteral("('%1', 10)").arg(family.toLower());
  QString selected;
  const QString after = chosen_after(stored, [&selected](TagAttributeChooserDialog& d) {
    // Without a current row, selected stays empty, and the comparison with the family, which is
    // not empty here, fails instead of a null item being read.
    if (auto* item = d.family_list()->currentItem()) selected = item->text();
  });
  EXPECT_EQ(selected, family);
  EXPECT_EQ(after, stored);  // selecting it for the user is not a change of the value

  // Choosing another family from the list, by keyboard, does change it.
  const QString moved = chosen_after(stored, [](TagAttributeChooserDialog& d) {
    d.family_list()->setFocus();
    QTest::keyClick(d.family_list(), Qt::Key_End);
  });
  // A second dialog, never shown, supplies the name in the last row, since the first one is out of
  // reach once chosen_after has returned.
  TagAttributeChooserDialog fresh;
  const QString last = fresh.family_list()->item(fresh.family_list()->count() - 1)->text();
  // If the stored family is itself the last row, End moves nothing, so the lower-case text has to
  // stay as it was.
  EXPECT_EQ(moved, last == family ? stored : QStringLiteral("('%1', 10)").arg(last));
}

TEST(FontChooser, ThePageHasTheFamilyListTheStyleBoxesAndSizesOneToFifty) {
  FontChooserDialog dialog;
  ASSERT_GT(dialog.family_list()->count(), 0);
  // Compares neighbours only, which is enough for the whole order. QString compares by code unit,
  // so capitals sort ahead of small letters, and equal names may follow each other.
  for (int i = 1; i < dialog.family_list()->count(); ++i)
    EXPECT_LE(dialog.family_list()->item(i - 1)->text(), dialog.family_list()->item(i)->text());
  const char* styles[] = {"Bold", "Italic", "Underline", "Overstrike"};
  for (int i = 0; i < 4; ++i) {
    // The text carries the mnemonic mark, as in "&Bold", so it is taken out of the returned copy
    // before comparing. The accessible name must be free of it already.
    EXPECT_EQ(dialog.style_box(i)->text().remove(QLatin1Char('&')), QString::fromLatin1(styles[i]));
    EXPECT_EQ(dialog.style_box(i)->accessibleName(), QString::fromLatin1(styles[i]));
  }
  // Row i holds the size i + 1, so row 0 is 1 and row 49 is 50. The count is asserted first
  // because the last row is read by index.
  ASSERT_EQ(dialog.size_box()->count(), 50);
  EXPECT_EQ(dialog.size_box()->itemText(0), QStringLiteral("1"));
  EXPECT_EQ(dialog.size_box()->itemText(49), QStringLiteral("50"));
  // The labels name their fields and lead the keyboard to them.
  for (auto* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("&Family")) {
      EXPECT_EQ(label->buddy(), dialog.family_list());
    }
    if (label->text() == QStringLiteral("&Size:")) {
      EXPECT_EQ(label->buddy(), dialog.size_box());
    }
  }
  EXPECT_EQ(dialog.family_list()->accessibleName(), QStringLiteral("Family"));
  EXPECT_EQ(dialog.size_box()->accessibleName(), QStringLiteral("Size"));
}

}  // namespace
}  // namespace pravex::gui
