// The colour button over Qt's colour dialog, the font button and its font-and-tag dialog,
// the font value's literal text, and the enumeration entry check.
#include "gui/prefs_editor/option_widgets.hpp"

#include <gtest/gtest.h>

#include <QColorDialog>

#include "gui/common/ui_script.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/font_value.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui {
namespace {

// Answers the colour dialog with a colour, or cancels it.
void answer_colour(UiScript& script, std::optional<QColor> colour) {
  // The colour is captured by value because the handler runs after answer_colour has returned,
  // when its parameter no longer exists.
  script.on_window(QStringLiteral("Choose colour"), [colour](QWidget* w) {
    auto* dialog = qobject_cast<QColorDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    if (colour) {
      // accept() makes the dialog's current colour the selected one, so the colour has to be set
      // before it.
      dialog->setCurrentColor(*colour);
      dialog->accept();
    } else {
      dialog->reject();
    }
  });
}

// With hex set, the text is 0x and six upper-case digits, otherwise # and lower-case ones. Each
// channel takes two digits: 1, 2, 254 becomes 01, 02, FE and so 0x0102FE. A cancelled dialog
// leaves the starting text as it was, even a name such as navy.
TEST(OptionColorButton, ChoosingGivesTheColourTextAndCancellingKeepsIt) {
  struct Case {
    bool hex;
    const char* start;
    std::optional<QColor> chosen;
    const char* after;
  };
  const Case cases[] = {
      {true, "0x000000", QColor(255, 0, 0), "0xFF0000"}, {false, "black", QColor(255, 0, 0), "#ff0000"},
      {true, "0x102030", std::nullopt, "0x102030"},      {false, "navy", std::nullopt, "navy"},
      {true, "", QColor(1, 2, 254), "0x0102FE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    TextVariable outer;
    outer.set(QString::fromLatin1(c.start));
    int commands = 0;
    OptionColorButton button(QStringLiteral("Colour"), &outer, c.hex, [&commands] { ++commands; });
    // The text of the outer variable is taken over at construction, before the button is ever
    // clicked.
    EXPECT_EQ(button.get(), QString::fromLatin1(c.start));
    EXPECT_EQ(button.button()->text(), QString::fromLatin1(c.start));
    UiScript script;
    answer_colour(script, c.chosen);
    script.start();
    button.button()->click();
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    // The button's own value, the outer variable and the caption have to agree after the dialog,
    // whether it was accepted or cancelled.
    EXPECT_EQ(button.get(), QString::fromLatin1(c.after));
    EXPECT_EQ(outer.get(), QString::fromLatin1(c.after));
    EXPECT_EQ(button.button()->text(), QString::fromLatin1(c.after));
    // The cancelled cases come through here as well: the command runs once for each closed dialog,
    // not only for a new colour.
    EXPECT_EQ(commands, 1);
  }
}

// The button has no outer variable here and is driven by set() alone. QColor does not read the 0x
// form itself, so the swatch depends on the text being converted first; a plain name still works
// although hex is on.
TEST(OptionColorButton, TheSwatchShowsHexadecimalColoursToo) {
  OptionColorButton button(QStringLiteral("Colour"), nullptr, true);
  button.set(QStringLiteral("0x00FF00"));
  EXPECT_EQ(button.swatch()->palette().color(QPalette::Window), QColor(0, 255, 0));
  button.set(QStringLiteral("red"));
  EXPECT_EQ(button.swatch()->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST(OptionFontButton, ADescriptionSetsTheFontAndAPairAlsoTheColoursAndBorder) {
  TextVariable variable;
  variable.set(QStringLiteral("('Courier', 14)"));
  OptionFontButton button(&variable);
  EXPECT_EQ(button.button()->text(), QStringLiteral("Click to set"));
  EXPECT_EQ(button.button()->font().family(), QStringLiteral("Courier"));
  EXPECT_EQ(button.button()->font().pointSize(), 14);
  // A bare description has no tag dictionary, so nothing but the font is put on the button.
  EXPECT_TRUE(button.button()->styleSheet().isEmpty());
  EXPECT_EQ(button.dialog()->family, "Courier");
  EXPECT_EQ(button.dialog()->size, 14);

  // The variable is changed after the button was built, and nothing else is called: the button has
  // to follow the variable by itself. 'Italic' with a capital must still count as the italic
  // style.
  variable.set(QStringLiteral(
      "(('Times', 9, 'Italic', 'overstrike'), {'background': 'yellow', 'foreground': 'blue', 'relief': 'ridge', "
      "'borderwidth': 3})"));
  EXPECT_EQ(button.button()->font().family(), QStringLiteral("Times"));
  EXPECT_TRUE(button.button()->font().italic());
  EXPECT_TRUE(button.button()->font().strikeOut());
  const QString sheet = button.button()->styleSheet();
  // Looks for the values only, so the order and layout of the style sheet stay free. The width 3
  // has to appear with its unit, as 3px.
  for (const char* part : {"yellow", "blue", "ridge", "3px"})
    EXPECT_NE(sheet.indexOf(QString::fromLatin1(part)), -1) << sheet.toStdString();
  EXPECT_TRUE(button.dialog()->italic);
  EXPECT_TRUE(button.dialog()->overstrike);
  EXPECT_FALSE(button.dialog()->bold);
  EXPECT_EQ(button.dialog()->tags.relief, "ridge");
  EXPECT_EQ(button.dialog()->tags.borderwidth, 3);
}

// Each opening of the dialog gets a script of its own. Cancel goes first, so the second opening
// starts from the same stored text and only OK can account for the new value.
TEST(OptionFontButton, OkWritesThePairAndCancelLeavesTheVariable) {
  TextVariable variable;
  variable.set(QStringLiteral("('Courier', 14, 'bold')"));
  OptionFontButton button(&variable);
  {
    UiScript script;
    script.on_window(QStringLiteral("Font Chooser"), [](QWidget* w) { click_button(w, QStringLiteral("Cancel")); });
    script.start();
    button.button()->click();
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    EXPECT_EQ(variable.get(), QStringLiteral("('Courier', 14, 'bold')"));
  }
  {
    UiScript script;
    script.on_window(QStringLiteral("Font Chooser"), [](QWidget* w) {
      auto* dialog = qobject_cast<TagAttributeChooserDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->relief_box()->count(), 6);
      dialog->relief_box()->setCurrentText(QStringLiteral("groove"));
      dialog->border_box()->setValue(2);
      click_button(w, QStringLiteral("OK"));
    });
    script.start();
    button.button()->click();
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  }
  // The stored text had no dictionary, so setting relief and border brings in a full one, with the
  // default background and foreground. This differs from a stored pair that lacks some attributes:
  // those are left out until the user sets them.
  EXPECT_EQ(variable.get(), QStringLiteral("(('Courier', 14, 'bold'), {'background': 'lightgrey', 'foreground': "
                                           "'black', 'relief': 'groove', 'borderwidth': 2})"));
  EXPECT_NE(button.button()->styleSheet().indexOf(QStringLiteral("groove")), -1);
}

TEST(FontChooserDialog, DefaultsAreHelveticaTwelveWithoutStyles) {
  FontChooserDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Font Chooser"));
  // Without tags the description is written alone; the dialog with the tag page, below, gives a
  // pair with all four attributes.
  EXPECT_EQ(font_value_text(FontSetting{dialog.value(), std::nullopt}), "('helvetica', 12)");
  EXPECT_EQ(dialog.notebook()->tabText(0), QStringLiteral("Font Parameters"));
  TagAttributeChooserDialog tags;
  EXPECT_EQ(tags.notebook()->tabText(1), QStringLiteral("Text Tag Parameters"));
  EXPECT_EQ(font_value_text(tags.pair_value()),
            "(('helvetica', 12), {'background': 'lightgrey', 'foreground': 'black', 'relief': 'flat', "
            "'borderwidth': 1})");
}

// Reading a text and writing it back must give the same text. A negative size is in pixels, so -12
// becomes a QFont of pixel size 12. Keys absent from a pair are filled with defaults when read,
// here the background.
TEST(FontValue, LiteralTextBothWays) {
  auto plain = read_font_value("('Arial', -12, 'bold', 'underline')");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->description.family, "Arial");
  EXPECT_EQ(plain->description.size, -12);
  EXPECT_EQ(plain->description.styles, (std::vector<std::string>{"bold", "underline"}));
  EXPECT_FALSE(plain->tags);
  EXPECT_EQ(to_qfont(plain->description).pixelSize(), 12);
  EXPECT_EQ(font_value_text(*plain), "('Arial', -12, 'bold', 'underline')");
  auto pair = read_font_value("(('Arial', 8), {'relief': 'sunken'})");
  ASSERT_TRUE(pair && pair->tags);
  EXPECT_EQ(pair->tags->relief, "sunken");
  EXPECT_EQ(pair->tags->background, "lightgrey");
  // Free text, an open bracket, a list in place of a tuple and a call expression all give no
  // value: only literal descriptions and pairs are accepted.
  for (const char* bad : {"Arial 12", "(", "[1, 2]", "__import__('os')"}) EXPECT_FALSE(read_font_value(bad)) << bad;
  EXPECT_EQ(std::size(RELIEF_OPTIONS), 6u);
}

TEST(Enumcheck, ValidPartialOrError) {
  // "All" is also the beginning of "Allow", so the list shows that an exact match counts as valid
  // even where a longer item could still be typed.
  const std::vector<std::string> items{"All", "Allow", "Guid"};
  struct Case {
    const char* text;
    detail::EntryCheck expected;
  };
  // Text that some item starts with is partial, and that includes the empty text. "Gx" begins like
  // "Guid" but no item continues it, so it is an error, and so is "all", because case counts.
  for (const Case c : {Case{"All", detail::EntryCheck::valid}, Case{"", detail::EntryCheck::partial},
                       Case{"Al", detail::EntryCheck::partial}, Case{"Allo", detail::EntryCheck::partial},
                       Case{"Gx", detail::EntryCheck::error}, Case{"all", detail::EntryCheck::error}}) {
    EXPECT_EQ(detail::enumcheck(c.text, items), c.expected) << c.text;
  }
}

// SaveFailure takes the preference's name first and its label second; the message turns them
// round, with the label in quotes and the name in brackets.
TEST(FailureText, NamesThePreferenceAndWhy) {
  const QString text = failure_text(SaveFailure{"Count", "How many", {"\"x\" is not a whole number", ""}});
  EXPECT_EQ(text, QStringLiteral("The value of \"How many\" (Count) was not saved:\n\"x\" is not a whole number"));
}

}  // namespace
}  // namespace pravex::gui
