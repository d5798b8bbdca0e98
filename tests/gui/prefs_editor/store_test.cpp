// Storing a page: a text the value files cannot hold is refused by name with nothing
// stored, the value file is written once per page, "Data STORED" is readable, a folder
// that does not exist is named, and the pages can be changed from the keyboard.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <filesystem>

#include "config/pref_storage.hpp"
#include "editor_fixture.hpp"

namespace pravex::gui::test {
namespace {

namespace fs = std::filesystem;

// Typing as a keyboard layout or input method does: each key press carries its character.
void type_text(QWidget* w, const QString& text) {
  w->setFocus();
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) box->moveCursor(QTextCursor::End);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->end(false);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, length));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text.mid(i, length));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    i += length - 1;
  }
}

DefEntry notes_page() {
  return {"01Notes",
          "n.nin",
          "Notes",
          {{"Name", "string", bytes_value("anon"), "Your name"},
           {"Remarks", "text", bytes_value(""), "Remarks"},
           {"Count", "integer", StreamValue(3), "How many"}},
          {}};
}
DefEntry other_page() {
  return {"02Other", "o.nin", "Other", {{"Colour", "string", bytes_value("red"), "Favourite colour"}}, {}};
}
DefEntry third_page() {
  return {"03Third", "t.nin", "Third", {{"Shape", "string", bytes_value("round"), "Shape"}}, {}};
}

class StoreTest : public EditorTest {
 protected:
  void SetUp() override {
    write_definitions({notes_page(), other_page(), third_page()});
    write_values("n.nin", {{"Name", "Ann"}, {"Remarks", "none"}, {"Count", "5"}});
    write_values("o.nin", {{"Colour", "blue"}});
    write_values("t.nin", {{"Shape", "square"}});
  }

  static QWidget* field(QWidget& root, const char* name) {
    auto* form = EditorTest::form(root);
    LabeledWidget* row = form ? form->row(name) : nullptr;
    if (!row) return nullptr;
    if (auto* text = row->findChild<QPlainTextEdit*>()) return text;
    return row->findChild<QLineEdit*>();
  }
  static void store(QWidget& root) { EditorTest::form(root)->button(QString::fromLatin1(kStoreButton))->click(); }
};

TEST_F(StoreTest, ACharacterTheFileCannotHoldIsRefusedByNameAndNothingIsStored) {
  struct Case {
    const char* field;
    QString typed;
    QString refused;
    const char* comment;
  };
  const Case cases[] = {
      {"Remarks", QStringLiteral("\u0141\u00f3d\u017a\u20ac"), QStringLiteral("\u0141"), "Remarks"},  // Łódź€
      {"Name", QStringLiteral("Zo\u00eb \u20ac"), QStringLiteral("\u20ac"), "Your name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string before = file_text("n.nin");
    failures.clear();
    UiScript script;
    answer_failure_box(script);  // STORE
    answer_failure_box(script);  // leaving the page
    script.start();
    run([&](QWidget& root, Notebook& nb) {
      // An earlier field is changed too: the refusal keeps it out of the file as well.
      if (std::string(c.field) != "Name") qobject_cast<QLineEdit*>(field(root, "Name"))->setText(QStringLiteral("Bob"));
      type_text(field(root, c.field), c.typed);
      store(root);
      EXPECT_EQ(data_stored_window(), nullptr);
      EXPECT_EQ(file_text("n.nin"), before);
      // Leaving the page is refused the same way: the user stays with the text on screen.
      click_tab(nb, 1);
      EXPECT_EQ(nb.getcurselection(), QStringLiteral("Notes"));
      EXPECT_EQ(file_text("n.nin"), before);
      root.close();  // the page is pending: the close box keeps the window
      EXPECT_TRUE(root.isVisible());
      root.deleteLater();
    });
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    ASSERT_FALSE(failures.empty());
    const QString shown = QString::fromStdString(failures[0]);
    EXPECT_TRUE(shown.contains(QLatin1Char('"') + c.refused + QLatin1Char('"'))) << failures[0];
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.comment))) << failures[0];
    EXPECT_FALSE(shown.contains(QLatin1Char('?'))) << failures[0];
    EXPECT_EQ(file_text("n.nin"), before);
  }
}

TEST_F(StoreTest, ALatinOneAccentIsStoredAsItsOneByte) {
  run([this](QWidget& root, Notebook&) {
    type_text(field(root, "Remarks"), QStringLiteral(" \u00e9t\u00e9"));  // typed after "none"
    store(root);
    EXPECT_EQ(stored("n.nin", "Remarks"), "none \xe9t\xe9");
    EditorTest::form(root)->button(QString::fromLatin1(kCloseButton))->click();
  });
}

// Counts the writes of a set, to see that a page goes to its file in one step.
class CountingStorage : public config::PrefStorage {
 public:
  config::StorageRead read() const override { return {}; }
  std::optional<config::PrefsError> write(const std::vector<config::StoredEntry>&) const override {
    ++writes;
    return std::nullopt;
  }
  std::string describe() const override { return "memory"; }
  mutable int writes = 0;
};

TEST(PrefsNoteStore, APageIsWrittenOnceAndDataStoredIsNotClipped) {
  const StreamValue def = definition_value(notes_page());
  const auto* items = def.as_sequence();
  auto storage = std::make_shared<CountingStorage>();
  auto opened =
      config::UserPrefs::open(storage, (*items)[2], std::make_shared<config::StreamDict>(*(*items)[4].dict()),
                              std::make_shared<config::StreamDict>(*(*items)[3].dict()), StreamValue(), nullptr);
  ASSERT_TRUE(opened);
  auto set = std::make_shared<config::UserPrefs>(std::move(*opened.value));
  QWidget page;
  page.resize(kPageWidth, kPageHeight);
  auto* form = new PrefsNote(&page, set);
  form->show();
  page.show();
  const int before = storage->writes;
  form->row("Name")->findChild<QLineEdit*>()->setText(QStringLiteral("Bob"));
  form->row("Count")->findChild<Counter*>()->set_text_value(QStringLiteral("9"));
  form->button(QString::fromLatin1(kStoreButton))->click();
  EXPECT_EQ(storage->writes, before + 1);
  EXPECT_EQ(*set->get("Count"), StreamValue(9));

  QWidget* window = EditorTest::data_stored_window();
  ASSERT_NE(window, nullptr);
  auto* label = window->findChild<QLabel*>(QStringLiteral("message"));
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->contentsRect().width() - 2 * label->margin(), label->fontMetrics().horizontalAdvance(label->text()));
  EXPECT_TRUE(window->rect().contains(label->geometry()));
  window->close();
}

TEST_F(StoreTest, APageIsChangedFromTheKeyboard) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool on_tab_bar;
    const char* expected;
  };
  const Case cases[] = {
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, false, "Other"},
      {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, false, "Other"},
      {"Ctrl+Page Up wraps", Qt::Key_PageUp, Qt::ControlModifier, false, "Third"},
      {"Ctrl+Shift+Tab wraps", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false, "Third"},
      {"Right on the tab bar", Qt::Key_Right, Qt::NoModifier, true, "Other"},
      {"End on the tab bar", Qt::Key_End, Qt::NoModifier, true, "Third"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_values("n.nin", {{"Name", "Ann"}, {"Remarks", "none"}, {"Count", "5"}});
    run([&](QWidget& root, Notebook& nb) {
      root.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
      QWidget* target = nb.tabbar();
      if (!c.on_tab_bar) {
        target = field(root, "Name");
        qobject_cast<QLineEdit*>(target)->setText(QStringLiteral("Keyed"));
      }
      target->setFocus();
      QTest::keyClick(target, static_cast<Qt::Key>(c.key), c.modifiers);
      EXPECT_EQ(nb.getcurselection(), QString::fromLatin1(c.expected));
      root.close();
    });
    // Leaving by key stores the page as leaving by mouse does.
    if (!c.on_tab_bar) {
      EXPECT_EQ(stored("n.nin", "Name"), "Keyed");
    }
  }
  // The tab bar itself takes the focus from the keyboard.
  run([](QWidget&, Notebook& nb) {
    EXPECT_TRUE(nb.tabbar()->focusPolicy() & Qt::TabFocus);
    nb.window()->close();
  });
}

// A folder preference that names no existing folder is stored all the same (the folder may
// be on a drive not mounted yet) and named, with its preference, in one warning when the
// page is stored by the button, by leaving the page or by the close button.  A value stored
// once is not named again by a later store of the same page.
TEST_F(StoreTest, AFolderThatDoesNotExistIsNamedWhenStored) {
  write_definitions({{"01Folders",
                      "f.nin",
                      "Folders",
                      {{"Client info", "string", bytes_value(""), "Client folder"},
                       {"ExportDir", "string", bytes_value(""), "Export folder"},
                       {"Nickname", "string", bytes_value(""), "Not a folder"}},
                      {}},
                     notes_page()});
  fs::create_directories(dir / "clients");
  enum class How { store_button, leave_page, close_button };
  struct Case {
    const char* name;
    std::string client, exported;
    How how;
    std::vector<std::string> named;  // in the warning; empty: no warning
  };
  const std::string clients = (dir / "clients").string();
  const Case cases[] = {
      {"export folder missing, STORE",
       clients,
       (dir / "missing").string(),
       How::store_button,
       {"Export folder", "ExportDir", (dir / "missing").string()}},
      {"client folder missing, page left",
       (dir / "gone").string(),
       clients,
       How::leave_page,
       {"Client folder", "Client info", (dir / "gone").string()}},
      {"both missing, close button",
       (dir / "gone").string(),
       (dir / "missing").string(),
       How::close_button,
       {"Client folder", "Export folder", (dir / "gone").string(), (dir / "missing").string()}},
      {"found without regard to case", clients, (dir / "CLIENTS").string(), How::store_button, {}},
      {"unchanged value", (dir / "gone").string(), clients, How::store_button, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case finds its missing folder already stored: it was named when it was.
    write_values("f.nin", {{"Client_info", c.name == std::string("unchanged value") ? c.client : clients},
                           {"ExportDir", clients},
                           {"Nickname", "x"}});
    QStringList warnings;
    UiScript script;
    script.on_window(QString::fromLatin1(kFolderWarningTitle), [&warnings](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) warnings << box->text();
      click_button(w, QStringLiteral("OK"));
    });
    script.start();
    const PrefSetupResult result = run([&](QWidget& root, Notebook& nb) {
      auto* form = EditorTest::form(root);
      form->row("Client info")->findChild<QLineEdit*>()->setText(QString::fromStdString(c.client));
      form->row("ExportDir")->findChild<QLineEdit*>()->setText(QString::fromStdString(c.exported));
      form->row("Nickname")->findChild<QLineEdit*>()->setText(QStringLiteral("nowhere"));
      if (c.how == How::store_button) store(root);
      if (c.how == How::leave_page) click_tab(nb, 1);
      // Leaves by the close button: the page is stored again, with nothing changed.
      EditorTest::form(root)->button(QString::fromLatin1(kCloseButton))->click();
    });
    EXPECT_EQ(result.result, 0);
    script.stop();
    ASSERT_EQ(warnings.size(), c.named.empty() ? 0 : 1) << warnings.join(QStringLiteral(" | ")).toStdString();
    const QString warning = warnings.value(0);
    for (const auto& part : c.named)
      EXPECT_TRUE(warning.contains(QString::fromStdString(part))) << part << " in " << warning.toStdString();
    EXPECT_FALSE(warning.contains(QStringLiteral("Nickname")));
    EXPECT_EQ(stored("f.nin", "Client info"), c.client);  // stored all the same
    EXPECT_EQ(stored("f.nin", "ExportDir"), c.exported);
  }
}

}  // namespace
}  // namespace pravex::gui::test
