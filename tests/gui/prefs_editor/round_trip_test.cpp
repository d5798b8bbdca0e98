// Every widget type of the form from value file to widget and back: what the file holds
// is shown, saved unchanged, and an edit in the widget reaches the file in stored form.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "editor_fixture.hpp"
#include "gui/prefs_editor/option_widgets.hpp"

namespace pravex::gui::test {
namespace {

// Drives the preferences form through its widgets and checks what reaches the value file. The
// rows() table gives, for each widget type, the stored text, the text shown, an edit and the text
// stored afterwards. The first test turns that table into a definition and a value file, opens the
// form, compares each row through shown_by(), saves untouched, applies the edits and saves again.
// The other two tests cover what the first cannot see: the masking of a password and number texts
// that Save must refuse.
struct Row {
  PrefEntry pref;
  std::string stored;                        // in the value file before
  QString shown;                             // what the widget shows
  std::function<void(LabeledWidget*)> edit;  // a change made in the widget
  std::string after;                         // stored text after the edit and a save
};

// Reduces whatever widget a row holds to one string, so that all types compare with Row::shown.
// The order of the tests matters: the row classes come first, then the specific children, and the
// plain QLineEdit last, so that it answers only when nothing more specific was found. A row with
// no known widget gives "<nothing>", which matches no expected text and so fails the comparison.
QString shown_by(LabeledWidget* row) {
  if (auto* locked = qobject_cast<LabelWidget*>(row)) return locked->contents()->text();
  if (auto* toggle = qobject_cast<OptionToggle*>(row)) return toggle->checkbutton()->isChecked() ? "on" : "off";
  if (auto* colour = qobject_cast<OptionColorButton*>(row)) return colour->button()->text();
  // The font button's dialog holds a combo box and a counter of its own: look at it first.
  if (auto* font = row->findChild<OptionFontButton*>()) return font->button()->font().family();
  if (auto* menu = row->findChild<QComboBox*>()) return menu->currentText();
  if (auto* counter = row->findChild<Counter*>()) return counter->text_value();
  if (auto* text = row->findChild<QPlainTextEdit*>()) return text->toPlainText();
  if (auto* entry = row->findChild<QLineEdit*>()) return entry->text();
  return QStringLiteral("<nothing>");
}

// Builds a fresh table on each call, so the loops below share no state between them. The edit and
// the text after it go together: in Notes, "a\nb c\nd  \n\n" becomes "a|b c|d", with line breaks
// stored as bars and the trailing blanks and empty lines dropped; in Gain, 1e3 is stored as
// 1000.0.
std::vector<Row> rows() {
  auto counter = [](const char* text) {
    // The lambda keeps only the pointer. The callers pass string literals, which live as long as
    // the program, so the edit can run long after rows() has returned.
    return [text](LabeledWidget* r) { r->findChild<Counter*>()->set_text_value(QString::fromLatin1(text)); };
  };
  auto entry = [](const char* text) {
    return [text](LabeledWidget* r) { r->findChild<QLineEdit*>()->setText(QString::fromLatin1(text)); };
  };
  auto colour = [](const char* text) {
    return [text](LabeledWidget* r) { qobject_cast<OptionColorButton*>(r)->set(QString::fromLatin1(text)); };
  };
  // For rows that are not edited here, where the text after the second save equals the stored one.
  auto none = [](LabeledWidget*) {};
  return {
      {{"Heading", "title", bytes_value(""), "Section heading", true}, "", "", none, ""},
      {{"Site id", "integer", StreamValue(1), "Site identifier", true}, "SITE-9", "SITE-9", none, "SITE-9"},
      {{"Owner", "string", bytes_value(""), "Owner"}, "Dr. Who", "Dr. Who", entry("Ann Lee"), "Ann Lee"},
      {{"Secret", "password", bytes_value(""), "Secret"}, "c2VjcmV0", "secret", entry("new"), "bmV3"},
      {{"Notes", "text", bytes_value(""), "Notes"},
       "line one|line two",
       "line one\nline two",
       [](LabeledWidget* r) { r->findChild<QPlainTextEdit*>()->setPlainText("a\nb c\nd  \n\n"); },
       "a|b c|d"},
      {{"Count", "integer", StreamValue(0), "Count"}, "12", "12", counter("-3"), "-3"},
      {{"Port", "hex", bytes_value("0x0"), "Port"}, "0x1F", "0x1F", counter(" 0xAB "), "0xAB"},
      {{"Gain", "float", StreamValue(1.0), "Gain"}, "2.5", "2.5", counter("1e3"), "1000.0"},
      {{"Verbose", "boolean", StreamValue(0), "Verbose"},
       "1",
       "on",
       [](LabeledWidget* r) { qobject_cast<OptionToggle*>(r)->checkbutton()->setChecked(false); },
       "0"},
      {{"Mode", "enum", bytes_value("Alpha"), "Mode"},
       "Beta",
       "Beta",
       [](LabeledWidget* r) {
         auto* menu = r->findChild<QComboBox*>();
         menu->setCurrentIndex(2);
         // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
         // the test sends it itself. Index 2 is Gamma in the list Alpha, Beta, Gamma.
         emit menu->activated(2);
       },
       "Gamma"},
      {{"Trace", "color", bytes_value("black"), "Trace"}, "navy", "navy", colour("#00ff00"), "#00ff00"},
      {{"Paper", "hexcolor", bytes_value("0xFFFFFF"), "Paper"}, "0x102030", "0x102030", colour("0xFF0000"), "0xFF0000"},
      {{"Title font", "font", bytes_value("('Courier', 10)"), "Title font"},
       "('Courier', 14, 'bold')",
       "Courier",
       none,
       "('Courier', 14, 'bold')"},
      {{"Folder", "path", bytes_value(""), "Folder"}, "C:\\Data", "C:\\Data", entry("D:\\x"), "D:\\x"},
  };
}

class RoundTrip : public EditorTest {};

TEST_F(RoundTrip, EveryWidgetTypeShowsTheFileAndSavesItBack) {
  // The last member gives the choices of an enum under the preference's name, so "Mode" here must
  // match the name in rows().
  DefEntry def{"01All", "all.nin", "All", {}, {{"Mode", {"Alpha", "Beta", "Gamma"}}}};
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& r : rows()) {
    def.prefs.push_back(r.pref);
    std::string name = r.pref.name;
    for (auto& c : name)
      if (c == ' ') c = '_';
    // The value file is written with underscores for blanks, "Site id" as "Site_id", while
    // form->row() and stored() are asked with the name as defined.
    lines.emplace_back(name, r.stored);
  }
  write_definitions({def});
  write_values("all.nin", lines);
  run([this](QWidget& root, Notebook&) {
    auto* form = EditorTest::form(root);
    ASSERT_NE(form, nullptr);
    for (const auto& r : rows()) {
      SCOPED_TRACE(r.pref.type + " " + r.pref.name);
      LabeledWidget* row = form->row(r.pref.name);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(shown_by(row), r.shown);
    }
    ASSERT_FALSE(form->command(QStringLiteral("Save")).has_value());
    // A save without edits must not rewrite a value in another spelling: 0x1F keeps its capital
    // and the font its full text, although the widget shows only the family.
    for (const auto& r : rows()) EXPECT_EQ(stored("all.nin", r.pref.name), r.stored) << r.pref.name;
    // All rows are edited before the one save, so an edit that disturbs another row shows up too.
    for (const auto& r : rows()) r.edit(form->row(r.pref.name));
    ASSERT_FALSE(form->command(QStringLiteral("Save")).has_value());
    for (const auto& r : rows()) EXPECT_EQ(stored("all.nin", r.pref.name), r.after) << r.pref.name;
    form->button(QString::fromLatin1(kCloseButton))->click();
  });
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(reports.empty()) << reports.front();
  // The password is shown as stars.
}

TEST_F(RoundTrip, APasswordIsShownAsStars) {
  write_definitions({{"01P", "p.nin", "P", {{"Secret", "password", bytes_value(""), "Secret"}}, {}}});
  write_values("p.nin", {{"Secret", "c2VjcmV0"}});
  run([](QWidget& root, Notebook&) {
    auto* entry = EditorTest::form(root)->row("Secret")->findChild<QLineEdit*>();
    EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
    // text() would give the plain value, so the mask is read from displayText(): six stars for the
    // six characters of the stored password.
    EXPECT_EQ(entry->displayText(), QStringLiteral("******"));
    EditorTest::form(root)->button(QString::fromLatin1(kCloseButton))->click();
  });
}

TEST_F(RoundTrip, AbsurdCounterInputIsRefusedWithTheReason) {
  write_definitions({{"01N",
                      "n.nin",
                      "N",
                      {{"Count", "integer", StreamValue(0), "Count"},
                       {"Gain", "float", StreamValue(1.0), "Gain"},
                       {"Port", "hex", bytes_value("0x0"), "Port"}},
                      {}}});
  write_values("n.nin", {{"Count", "1"}, {"Gain", "1.0"}, {"Port", "0x10"}});
  run([this](QWidget& root, Notebook&) {
    auto* form = EditorTest::form(root);
    struct Case {
      const char* name;
      const char* text;
      const char* why;
    };
    // The first number is far beyond 64 bits and 1e999 beyond a double; nan is a text that many
    // number parsers accept, yet it must be refused here.
    for (const Case c : {Case{"Count", "99999999999999999999999", "not a whole number"},
                         Case{"Count", "1.5", "not a whole number"}, Case{"Gain", "1e999", "not a number"},
                         Case{"Gain", "nan", "not a number"}, Case{"Port", "0xZZ", "Invalid hex value"}}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.text);
      form->row(c.name)->findChild<Counter*>()->set_text_value(QString::fromLatin1(c.text));
      auto failure = form->command(QStringLiteral("Save"));
      // Stops before the failure is dereferenced below.
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->name, c.name);
      EXPECT_NE(failure_text(*failure).indexOf(QString::fromLatin1(c.why)), -1) << failure_text(*failure).toStdString();
      // Without this the refused text would stay in its row, and the next case could fail on that
      // row instead of its own.
      form->show();  // back to the set's values
    }
    // The values written at the start must still be there after five refused saves.
    EXPECT_EQ(stored("n.nin", "Count"), "1");
    EXPECT_EQ(stored("n.nin", "Gain"), "1.0");
    EXPECT_EQ(stored("n.nin", "Port"), "0x10");
    form->button(QString::fromLatin1(kCloseButton))->click();
  });
}

}  // namespace
}  // namespace pravex::gui::test
