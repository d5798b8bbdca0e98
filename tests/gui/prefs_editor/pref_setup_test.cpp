// The tabbed editor on real widgets: page order, saving when a page is left, the pending
// error of a value that cannot be saved, the two ways out, reset to stored, locked values,
// and definitions files it cannot use.

#include <QLineEdit>
#include <QScrollBar>
#include <filesystem>

#include "editor_fixture.hpp"

namespace pravex::gui::test {
namespace {

namespace fs = std::filesystem;

// The key 01First sets the place and Zulu is the tab text, so sorting by tab text would give the
// opposite order to sorting by key. The defaults differ from the values that SetUp writes, which
// lets a test tell a value read from the file from a default.
DefEntry page_a() {
  return {"01First",
          "a.nin",
          "Zulu",
          {{"Name", "string", bytes_value("anon"), "Your name"},
           {"Count", "integer", StreamValue(3), "How many"},
           {"Place", "string", bytes_value("home"), "Where"}},
          {}};
}
DefEntry page_b() {
  return {"02Second", "b.nin", "Alpha", {{"Colour", "string", bytes_value("red"), "Favourite colour"}}, {}};
}

// Finds the field in the form shown at the moment of the call, by the preference's name and not
// its label. A tab change or a reset rebuilds the form, so tests call this again afterwards
// instead of keeping the pointer. The result is null when there is no form, no such row or no line
// edit in it.
QLineEdit* entry_of(QWidget& root, const char* name) {
  auto* form = EditorTest::form(root);
  if (!form || !form->row(name)) return nullptr;
  return form->row(name)->findChild<QLineEdit*>();
}
// Same lookup for an integer row; a locked row has no counter, so the result is null there as
// well.
Counter* counter_of(QWidget& root, const char* name) {
  auto* form = EditorTest::form(root);
  if (!form || !form->row(name)) return nullptr;
  return form->row(name)->findChild<Counter*>();
}

class PrefSetupTest : public EditorTest {
 protected:
  void SetUp() override {
    // The pages are written in reverse order, so they can only come out right if the editor sorts
    // them by key.
    write_definitions({page_b(), page_a()});
    write_values("a.nin", {{"Name", "Ann"}, {"Count", "5"}, {"Place", "Paris"}});
    write_values("b.nin", {{"Colour", "blue"}});
  }
};

TEST_F(PrefSetupTest, PagesFollowTheSortedKeysAndTheFirstIsShownWithItsValues) {
  // The function given to run works while the editor is open and has to close it at the end. A
  // failed ASSERT inside leaves only that function, not the test.
  const auto result = run([](QWidget& root, Notebook& nb) {
    ASSERT_EQ(nb.tabbar()->count(), 2);
    EXPECT_EQ(nb.tabbar()->tabText(0), QStringLiteral("Zulu"));  // key 01First
    EXPECT_EQ(nb.tabbar()->tabText(1), QStringLiteral("Alpha"));
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    auto* form = EditorTest::form(root);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->scrolled()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GE(nb.page(QStringLiteral("Zulu"))->width(), kPageWidth);
    ASSERT_NE(entry_of(root, "Name"), nullptr);
    EXPECT_EQ(entry_of(root, "Name")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(counter_of(root, "Count")->text_value(), QStringLiteral("5"));
    ASSERT_NE(form->button(QString::fromLatin1(kCloseButton)), nullptr);
    form->button(QString::fromLatin1(kCloseButton))->click();
  });
  // The close button gives 0, while the window's close box gives -1.
  EXPECT_EQ(result.result, 0);
}

TEST_F(PrefSetupTest, LeavingAPageWritesItsFileAndShowsDataStoredForTwoSeconds) {
  run([this](QWidget& root, Notebook& nb) {
    // Only the field is changed and no store button is pressed, so the tab click alone must bring
    // the value to the file.
    entry_of(root, "Name")->setText(QStringLiteral("Bob"));
    click_tab(nb, 1);
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Alpha"));
    EXPECT_EQ(stored("a.nin", "Name"), "Bob");
    EXPECT_EQ(stored("b.nin", "Colour"), "blue");
    ASSERT_NE(data_stored_window(), nullptr);
    EXPECT_EQ(data_stored_window()->findChild<QLabel*>()->text(), QString::fromLatin1(kDataStored));
    // The notice stays for two seconds, so a limit of 3000 ms leaves one second to spare.
    EXPECT_TRUE(wait_until([] { return data_stored_window() == nullptr; }, 3000));
    // Back on the first page, the form is built from the file again.
    write_values("a.nin", {{"Name", "Carl"}, {"Count", "5"}, {"Place", "Paris"}});
    // Leaving the second page saves b.nin only, so the values just written to a.nin are still
    // there when the first page is built.
    click_tab(nb, 0);
    EXPECT_EQ(entry_of(root, "Name")->text(), QStringLiteral("Carl"));
    EditorTest::form(root)->button(QString::fromLatin1(kCloseButton))->click();
  });
}

TEST_F(PrefSetupTest, AnIntegerWithLettersKeepsTheUserOnItsPageUntilItIsFixed) {
  UiScript script;
  // One answer for each box expected: the first for 12ab on the tab click, the second for x at the
  // close box. The tab clicks that only lead back to the pending page must not open another.
  answer_failure_box(script);
  answer_failure_box(script);
  script.start();
  const auto result = run([this](QWidget& root, Notebook& nb) {
    entry_of(root, "Name")->setText(QStringLiteral("Bob"));
    // The bad value sits between two good ones in the definition order, so the test can see where
    // saving stops.
    counter_of(root, "Count")->set_text_value(QStringLiteral("12ab"));
    entry_of(root, "Place")->setText(QStringLiteral("Rome"));
    click_tab(nb, 1);
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    ASSERT_EQ(failures.size(), 1u);
    // The message has to show the label the user knows and the text that was typed, not only the
    // preference's name.
    EXPECT_NE(failures[0].find("How many"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("12ab"), std::string::npos) << failures[0];
    // Names before the bad one are saved, it and the ones after it are not.
    EXPECT_EQ(stored("a.nin", "Name"), "Bob");
    EXPECT_EQ(stored("a.nin", "Count"), "5");
    EXPECT_EQ(stored("a.nin", "Place"), "Paris");
    // Any other page sends the user back to this one, rebuilt on its set.
    click_tab(nb, 1);
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    // The rebuilt form shows what the set holds: Bob was taken before the failure, while 12ab and
    // Rome are dropped. Nothing is saved by this click, so no second box appears.
    EXPECT_EQ(entry_of(root, "Name")->text(), QStringLiteral("Bob"));
    EXPECT_EQ(counter_of(root, "Count")->text_value(), QStringLiteral("5"));
    EXPECT_EQ(entry_of(root, "Place")->text(), QStringLiteral("Paris"));
    // The close box with a bad value again keeps the window open.
    counter_of(root, "Count")->set_text_value(QStringLiteral("x"));
    root.close();
    EXPECT_TRUE(root.isVisible());
    EXPECT_EQ(failures.size(), 2u);
    // The failed close has made the page pending again. The next tab click therefore only rebuilds
    // it, and this text is lost without being read.
    counter_of(root, "Count")->set_text_value(QStringLiteral(" 42 "));
    click_tab(nb, 1);  // back to the pending page, rebuilt (showing the last good value)
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    counter_of(root, "Count")->set_text_value(QStringLiteral("42"));
    // The click before used up the pending error, so this one saves the page as usual and moves
    // on.
    click_tab(nb, 1);
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Alpha"));
    EXPECT_EQ(stored("a.nin", "Count"), "42");
    root.close();
  });
  EXPECT_EQ(result.result, -1);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
}

TEST_F(PrefSetupTest, TheCloseBoxAndTheCloseButtonBothSaveThePage) {
  struct Case {
    bool close_box;
    int result;
  };
  // Both ways out save the page in the same way; they differ only in the result.
  for (const Case c : {Case{true, -1}, Case{false, 0}}) {
    SCOPED_TRACE(c.close_box ? "close box" : "close button");
    // The first round leaves Oslo and -7 in the file. Without fresh values the second round would
    // pass even if nothing were saved.
    write_values("a.nin", {{"Name", "Ann"}, {"Count", "5"}, {"Place", "Paris"}});
    const auto result = run([c](QWidget& root, Notebook&) {
      entry_of(root, "Place")->setText(QStringLiteral("Oslo"));
      counter_of(root, "Count")->set_text_value(QStringLiteral("-7"));
      if (c.close_box)
        root.close();
      else
        EditorTest::form(root)->button(QString::fromLatin1(kCloseButton))->click();
    });
    EXPECT_EQ(result.result, c.result);
    EXPECT_EQ(stored("a.nin", "Place"), "Oslo");
    EXPECT_EQ(stored("a.nin", "Count"), "-7");
  }
}

TEST_F(PrefSetupTest, ResetToStoredShowsTheFileAgainAndSavesNothing) {
  const std::string a = file_text("a.nin");
  const std::string b = file_text("b.nin");
  const auto result = run([](QWidget& root, Notebook& nb) {
    entry_of(root, "Name")->setText(QStringLiteral("Changed"));
    // Reset must come back to the same tab, in its old place, with the typed text replaced by the
    // file's value.
    EditorTest::form(root)->button(QString::fromLatin1(kResetButton))->click();
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    EXPECT_EQ(nb.tabbar()->tabText(0), QStringLiteral("Zulu"));
    ASSERT_NE(entry_of(root, "Name"), nullptr);
    EXPECT_EQ(entry_of(root, "Name")->text(), QStringLiteral("Ann"));
    // Leaving a page in the usual way shows the notice, so its absence here tells that the reset
    // did not go through a save.
    EXPECT_EQ(data_stored_window(), nullptr);
    // From the second page the neighbour is the first.
    click_tab(nb, 1);
    // This pointer is used only up to the reset. The form is rebuilt by it, so the field is looked
    // up again for the check that follows.
    auto* colour = EditorTest::form(root)->row("Colour")->findChild<QLineEdit*>();
    colour->setText(QStringLiteral("green"));
    EditorTest::form(root)->button(QString::fromLatin1(kResetButton))->click();
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Alpha"));
    EXPECT_EQ(EditorTest::form(root)->row("Colour")->findChild<QLineEdit*>()->text(), QStringLiteral("blue"));
    root.close();
  });
  EXPECT_EQ(result.result, -1);
  // Checked after the editor has closed. The tab click in between did save the first page, but
  // that page was showing Ann again by then.
  EXPECT_EQ(stored("a.nin", "Name"), "Ann");
  EXPECT_EQ(stored("b.nin", "Colour"), "blue");
  (void)a;
  (void)b;
}

TEST_F(PrefSetupTest, ResetOnASinglePageRebuildsItAndAnExitRightAfterSavesNothing) {
  // Replaces the two definitions of SetUp with one, so the reset has no neighbouring page to turn
  // to.
  write_definitions({page_a()});
  // The whole text is kept, not single values, so a rewrite that changed only the layout would be
  // noticed too.
  const std::string before = file_text("a.nin");
  const auto result = run([](QWidget& root, Notebook& nb) {
    entry_of(root, "Name")->setText(QStringLiteral("Changed"));
    EditorTest::form(root)->button(QString::fromLatin1(kResetButton))->click();
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    ASSERT_NE(entry_of(root, "Name"), nullptr);
    EXPECT_EQ(entry_of(root, "Name")->text(), QStringLiteral("Ann"));
    // Typed after the reset and with no page change before the close: the window closes and this
    // text does not reach the file.
    entry_of(root, "Name")->setText(QStringLiteral("Lost"));
    root.close();
  });
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(file_text("a.nin"), before);
}

TEST_F(PrefSetupTest, LockedValuesAreGreyLabelsAndALockedTitleIsAFramedHeading) {
  // The fifth member of a row locks it; Name leaves it out and stays editable, which gives the
  // locked rows something to be measured against.
  write_definitions({{"01Only",
                      "a.nin",
                      "Only",
                      {{"Heading", "title", bytes_value(""), "General settings", true},
                       {"Count", "integer", StreamValue(3), "How many", true},
                       {"Name", "string", bytes_value("anon"), "Your name"}},
                      {}}});
  // abc is no integer, yet the locked row has to show it as it stands, because a locked value is
  // displayed as text and not put into a counter.
  write_values("a.nin", {{"Heading", ""}, {"Count", "abc"}, {"Name", "Ann"}});
  run([](QWidget& root, Notebook&) {
    auto* form = EditorTest::form(root);
    // The cast itself is part of the check: a locked row of any type must be a LabelWidget, with
    // no line edit or counter inside.
    auto* count = qobject_cast<LabelWidget*>(form->row("Count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->contents()->text(), QStringLiteral("abc"));
    EXPECT_EQ(count->label()->text(), QStringLiteral("How many"));
    EXPECT_NE(count->contents()->styleSheet().indexOf(QStringLiteral("#e5e5e5")), -1);
    EXPECT_TRUE(count->findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(count->findChild<Counter*>(), nullptr);
    auto* heading = qobject_cast<LabelWidget*>(form->row("Heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->label()->text(), QStringLiteral("General settings"));
    EXPECT_TRUE(heading->contents()->text().isEmpty());
    // The frame is the parent of the heading's row and not part of the row itself.
    auto* frame = qobject_cast<QFrame*>(heading->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShape(), QFrame::Box);
    // Labels line up.
    EXPECT_EQ(count->label()->width(), form->row("Name")->label()->width());
    form->button(QString::fromLatin1(kCloseButton))->click();
  });
}

TEST_F(PrefSetupTest, DefinitionsItCannotUseAreNamedWithTheirCause) {
  struct Case {
    const char* what;
    std::function<void()> make;
    int result;
    const char* why;
  };
  // PrefSetup is called directly here and not by run, since it has to return with an error before
  // any editor opens. One root serves all the cases.
  QWidget root;
  PrefSetupOptions options;
  options.basepath = dir.path();
  // The result is 4 when the file is missing and 5 when it is there but cannot be used; the text
  // tells the different causes of 5 apart.
  const Case cases[] = {
      {"missing", [] {}, 4, "does not exist"},
      {"garbage", [this] { pravex::test::write_bytes(dir / "prefdict.pkl", "hello"); }, 5, "object stream: "},
      {"wrong shape",
       [this] {
         // The stream itself is well formed, but the definition under the key has one element
         // where 5, 6 or 7 are needed, so the failure comes from the shape and not from reading.
         pravex::test::write_bytes(dir / "prefdict.pkl",
                                   config::writeObjectStream(config::make_dict(
                                       {{bytes_value("01x"), config::make_tuple({StreamValue(1)})}})));
       },
       5, "5-, 6- or 7-element"},
      {"tab name twice",
       [this] {
         // The copy gets a key of its own, so the keys are all different and only the tab name
         // Alpha is there twice.
         DefEntry twin = page_b();
         twin.key = "03Third";
         write_definitions({page_a(), page_b(), twin});
       },
       5, "two definitions have the tab name \"Alpha\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp has written a usable file, and each case leaves its own behind. The missing case does
    // nothing in make, so it depends on this removal; removing a file that is not there is no
    // error.
    fs::remove(dir / "prefdict.pkl");
    c.make();
    const auto result = PrefSetup(&root, "prefdict.pkl", options);
    EXPECT_EQ(result.result, c.result);
    EXPECT_NE(result.why.find(c.why), std::string::npos) << result.why;
    EXPECT_NE(result.why.find("prefdict.pkl"), std::string::npos) << result.why;
    // A failed start must leave no notebook on the root, which the next case uses again.
    EXPECT_EQ(root.findChild<Notebook*>(), nullptr);
  }
}

TEST_F(PrefSetupTest, AValueFileThatCannotBeWrittenKeepsTheUserOnThePageWithTheReason) {
  UiScript script;
  answer_failure_box(script);
  script.start();
  const auto result = run([this](QWidget& root, Notebook& nb) {
    entry_of(root, "Name")->setText(QStringLiteral("Bob"));
    // A folder where the value file should be: no write can replace it (not even root's).
    fs::remove(dir / "a.nin");
    // The file inside makes a.nin a folder that is not empty, which is why remove_all and not
    // remove has to clear it further down.
    pravex::test::write_bytes(dir / "a.nin" / "blocker", "x");
    click_tab(nb, 1);
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Zulu"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Your name"), std::string::npos) << failures[0];
    // After this there is no a.nin at all, so the Ann expected below can only come from the set in
    // memory.
    fs::remove_all(dir / "a.nin");
    click_tab(nb, 1);  // rebuilt on the pending set, which kept the value it had
    EXPECT_EQ(entry_of(root, "Name")->text(), QStringLiteral("Ann"));
    entry_of(root, "Name")->setText(QStringLiteral("Bob"));
    // The pending error was used up by the last click, so this one saves again and has to create
    // the value file anew.
    click_tab(nb, 1);
    EXPECT_EQ(nb.getcurselection(), QStringLiteral("Alpha"));
    root.close();
  });
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(stored("a.nin", "Name"), "Bob");
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
}

}  // namespace
}  // namespace pravex::gui::test
