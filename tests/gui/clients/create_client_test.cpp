// Client creation and editing through their dialog chains: what each dialog shows, what
// "OK" refuses, and that nothing is written before the last answer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "clients/list_lines.hpp"
#include "clients/records.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "support/client_cases.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// The scripts find a dialog by its window title, so this must equal the title CreateNewClient
// gives its first prompt when the caller passes none.
const QString kCreateTitle = QString::fromLatin1(kCreateClientTitle);

// The refusal colour is read from the entry's style sheet as a substring, so any rule naming pink
// counts, whatever else the sheet sets.
bool pink(const QLineEdit* entry) { return entry->styleSheet().contains(QStringLiteral("pink")); }

// Sends one key event per character, so the entry's validator and its handlers for edited text see
// each step. setText() would put the whole string in at once, past the validator; tests use that
// where only the final text matters.
void type_into(QLineEdit* entry, const QString& text) {
  entry->clear();
  QTest::keyClicks(entry, text);
}

// Gives each test its own data folder with two clients that differ in one point: ABC has a
// recorded sex, NoSex has none. The tests queue answers in a UiScript, run the dialog chain, then
// compare what the dialogs showed and what lies on disk.
class CreateClientTest : public ::testing::Test {
 protected:
  // One dictionary serves both records, so NoSex keeps the name, birth date and xguid of ABC and
  // loses only its sex field. Both files must be written before makeClist runs, or the index would
  // not list them.
  CreateClientTest() : edict(config::default_edict(dir.path())) {
    config::ConfigDict d;
    d.set("client.clientid", std::string(test::kExistingClient));
    d.set("client.fullname", "Existing Person");
    d.set("client.dateofbirth", "3/7/1990");
    d.set("client.biologicalsex", "F");
    d.set("client.xguid", "28S5CW4SPH6WX0938MKQKAWDVU");
    test::write_bytes(edict.DATAPATH / "ABC" / "CLIENT", config::ConfigText(d));
    d.set("client.clientid", "NoSex");
    d.erase("client.biologicalsex");
    test::write_bytes(edict.DATAPATH / "NoSex" / "CLIENT", config::ConfigText(d));
    clients::makeClist(nullptr, edict, false);  // the index exists
  }
  // Runs after each test, a failed one too, and before the members are destroyed, so the temporary
  // folder still exists at this point.
  ~CreateClientTest() override { clients::ResetEdict(); }

  // Counts every entry directly under DATAPATH, files as well as folders: ABC, NoSex and
  // Clients.index each add one. A stray file left by a cancelled creation would therefore show up
  // too.
  std::size_t folder_count() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(edict.DATAPATH), fs::directory_iterator()));
  }

  // Must stay declared before edict: members are initialised in this order, and edict is built
  // from dir.path(). Destruction runs backwards, so the folder outlives both edict and the root
  // window.
  test::TempDir dir;
  config::Edict edict;
  RootWindow root;
};

// The handlers run while CreateNewClient is still waiting on its dialogs. They mostly store what
// they see in the locals here, which are compared after the chain has ended; an ASSERT inside a
// handler would leave that handler alone, not the test.
TEST_F(CreateClientTest, CodePromptRefusesTheTableAndCreatesTheTrimmedCode) {
  QStringList reference;
  QString help, geometry_problem;
  int list_chars = 0;
  bool typed_pink = false, font_fixed = false;
  std::vector<std::string> wrong;
  UiScript script;
  script.on_window(kCreateTitle, [&](QWidget* w) {
    auto* d = qobject_cast<CodePromptDialog*>(w);
    ASSERT_NE(d, nullptr);
    // Filled only when the position is wrong, so an empty string means the dialog stood at (0,
    // 60); otherwise the text gives the actual place for the failure message.
    if (d->pos() != QPoint(0, 60)) geometry_problem = QStringLiteral("at %1,%2").arg(d->x()).arg(d->y());
    for (int i = 0; i < d->referenceList()->count(); ++i) reference << d->referenceList()->item(i)->text();
    list_chars = d->referenceList()->widthChars();
    font_fixed = d->referenceList()->font().family() == fixed_font().family();
    help = d->helpLabel()->text();
    for (const auto& c : test::kCodeCases) {
      // An accepted code would close the dialog and end the round of refusals, so those cases are
      // skipped.
      if (c.accepted) continue;
      d->entry()->setText(QString::fromUtf8(c.typed.data(), static_cast<qsizetype>(c.typed.size())));
      QTest::mouseClick(d->okButton(), Qt::LeftButton);
      // A refusal needs all three: a pink entry, a dialog still open and the exact message of the
      // table. A case that misses any one of them is noted by its typed text.
      if (!pink(d->entry()) || !d->isVisible() ||
          d->reason()->text() != QString::fromUtf8(c.message.data(), static_cast<qsizetype>(c.message.size())))
        wrong.emplace_back(c.typed);
    }
    // Shows first that the pink left by the last refused code goes away again for a valid one. The
    // result is folded into typed_pink below, so that flag is true only if both checks held.
    type_into(d->entry(), QStringLiteral("Abc_1-x"));
    const bool valid_plain = !pink(d->entry());
    type_into(d->entry(), QStringLiteral(" abd "));  // ABC exists, abd not
    typed_pink = pink(d->entry()) && valid_plain;
    // The blanks around the code make the entry pink while typing, yet OK takes it trimmed: the
    // next dialogs are expected under the name abd.
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  script.on_window(QStringLiteral("Entering full name for client ID abd"), [](QWidget* w) {
    auto* d = qobject_cast<PromptDialog*>(w);
    type_into(d->entry(), QStringLiteral("Pat Sample"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  QString date_shown, date_reason;
  script.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for abd"), [&](QWidget* w) {
    auto* d = qobject_cast<PromptDialog*>(w);
    type_into(d->entry(), QStringLiteral("2/3x0/2a001"));  // the letters are refused as typed
    // Read before OK is pressed, to catch the filtering during typing: 2/3x0/2a001 loses its x and
    // a and becomes 2/30/2001. That has the form of a date but is no real day, so OK must still
    // refuse it.
    date_shown = d->entry()->text();
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // If the dialog wrongly took the date, the word "closed" is stored and the later comparison
    // fails with a readable value.
    date_reason = d->isVisible() ? d->reason()->text() : QStringLiteral("closed");
    // A year of two digits is accepted, and the record is later expected to hold 12/31/99 just as
    // typed, not widened to four digits.
    type_into(d->entry(), QStringLiteral("12/31/99"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  QString sex_text, sex_default;
  script.on_window(QStringLiteral("Entering Client Biological Sex for abd"), [&](QWidget* w) {
    auto* d = qobject_cast<MessageDialog*>(w);
    sex_text = d->message_label()->text();
    for (auto* b : d->buttons())
      if (b->isDefault()) sex_default = b->text();
    // Still nothing on disk while the last dialog is open.
    if (fs::exists(edict.DATAPATH / "abd")) sex_text += QStringLiteral(" (folder too early)");
    // The second button is Female, while Male is the default. The F expected in the record thus
    // proves that the click counted and not the default.
    QTest::mouseClick(d->button(1), Qt::LeftButton);
  });
  QString created;
  script.on_window(QString::fromLatin1(kClientCreatedTitle), [&](QWidget* w) {
    created = qobject_cast<QMessageBox*>(w)->text();
    QTest::keyClick(w, Qt::Key_Return);
  });
  // The script has to be running before the call below, which returns only once its dialogs have
  // been answered.
  script.start();
  const auto made = CreateNewClient(&root, edict);
  // Checked before the captured values, since they mean nothing if some window never appeared.
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();

  EXPECT_EQ(reference,
            QStringList({QString::fromLatin1(clients::detail::makecname("ABC", "Existing Person").c_str()),
                         QString::fromLatin1(clients::detail::makecname("NoSex", "Existing Person").c_str())}));
  EXPECT_EQ(list_chars, 70);
  EXPECT_TRUE(font_fixed);
  EXPECT_EQ(help, QStringLiteral("Enter codename of new client, 1 to 31 characters\n Must start with alphabetic "
                                 "character, no embedded spaces or punctuation\n\nPink background means invalid "
                                 "name (or matches existing name)"));
  EXPECT_TRUE(geometry_problem.isEmpty()) << geometry_problem.toStdString();
  // The streamed part is evaluated only when the check fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_TRUE(typed_pink);
  EXPECT_EQ(date_shown, QStringLiteral("2/30/2001"));
  EXPECT_EQ(date_reason, QStringLiteral("not a calendar date: 2/30/2001"));
  // A new client has no setting: the question claims none (Male stays the default button).
  EXPECT_EQ(sex_text, QStringLiteral("No setting yet: choose one"));
  // The last answer is followed by what was made.
  EXPECT_TRUE(created.startsWith(QStringLiteral("Client abd was created."))) << created.toStdString();
  EXPECT_TRUE(created.contains(QStringLiteral("Full name: Pat Sample"))) << created.toStdString();
  EXPECT_TRUE(created.contains(QStringLiteral("Biological sex: Female"))) << created.toStdString();
  EXPECT_TRUE(created.contains(QString::fromStdString((edict.DATAPATH / "abd").string()))) << created.toStdString();
  EXPECT_EQ(sex_default, QStringLiteral("Male"));

  ASSERT_TRUE(made);
  EXPECT_EQ(made->value_or("client.clientid", ""), "abd");
  // Reads the record back from disk, as the returned dictionary alone would not show that it was
  // written.
  const auto back = clients::GetClientFile(edict.DATAPATH / "abd");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->value_or("client.fullname", ""), "Pat Sample");
  EXPECT_EQ(back->value_or("client.dateofbirth", ""), "12/31/99");
  EXPECT_EQ(back->value_or("client.biologicalsex", ""), "F");
  // The index was deleted; the next list rebuilds it and shows the new client.
  EXPECT_FALSE(fs::exists(edict.DATAPATH / "Clients.index"));
  const auto lines = clients::makeClist(nullptr, edict, false);
  EXPECT_NE(std::find(lines.begin(), lines.end(), clients::detail::makecname("abd", "Pat Sample")), lines.end());
}

// Four rounds, each stopping one dialog later: 0 at the code, 1 at the name, 2 at the date, 3 at
// the sex. In round 2, for example, the code fresh and an empty name are accepted before the date
// prompt is cancelled.
TEST_F(CreateClientTest, ACancelAnywhereLeavesNothing) {
  const std::size_t folders = folder_count();
  // Creating a client deletes the index, so unchanged bytes show that a cancelled chain never got
  // that far.
  const std::string index = test::read_bytes(edict.DATAPATH / "Clients.index");
  for (int cancel_at = 0; cancel_at < 4; ++cancel_at) {
    SCOPED_TRACE(cancel_at);
    UiScript script;
    // Wraps the normal answer of dialog n so that it is replaced by a cancel in the round meant
    // for it. The inner lambda copies its captures because it runs long after step has returned.
    auto step = [cancel_at](int n, auto answer) {
      return [cancel_at, n, answer](QWidget* w) {
        if (n == cancel_at) {
          // The last dialog is closed by its window instead of its button, so both ways of giving
          // up are covered. The casts give the two branches the same type.
          n == 3 ? (void)w->close() : (void)click_button(w, QStringLiteral("Cancel"));
        } else {
          answer(w);
        }
      };
    };
    script.on_window(kCreateTitle, step(0, [](QWidget* w) {
                       auto* d = qobject_cast<PromptDialog*>(w);
                       d->entry()->setText(QStringLiteral("fresh"));
                       QTest::mouseClick(d->okButton(), Qt::LeftButton);
                     }));
    // Later dialogs are queued only in the rounds that reach them; a chain cancelled earlier never
    // opens them.
    if (cancel_at >= 1)
      script.on_window(QStringLiteral("Entering full name for client ID fresh"),
                       step(1, [](QWidget* w) { click_button(w, QStringLiteral("OK")); }));
    if (cancel_at >= 2)
      script.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for fresh"), step(2, [](QWidget* w) {
                         auto* d = qobject_cast<PromptDialog*>(w);
                         d->entry()->setText(QStringLiteral("1/1/2000"));
                         QTest::mouseClick(d->okButton(), Qt::LeftButton);
                       }));
    // The empty answer is never run: this dialog is queued only in round 3, which is the round
    // that closes it.
    if (cancel_at >= 3)
      script.on_window(QStringLiteral("Entering Client Biological Sex for fresh"), step(3, [](QWidget*) {}));
    script.start();
    EXPECT_FALSE(CreateNewClient(&root, edict));
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    EXPECT_EQ(folder_count(), folders);
    EXPECT_FALSE(fs::exists(edict.DATAPATH / "fresh"));
    EXPECT_EQ(test::read_bytes(edict.DATAPATH / "Clients.index"), index);
  }
}

// Both rounds work on the same folder, so the second starts with ABC already changed, while NoSex
// still has its original values.
TEST_F(CreateClientTest, EditStartsFromTheRecordAndRebuildsTheIndex) {
  struct Case {
    int row;
    const char* code;
    const char* current;   // the sex dialog's default button
    const char* question;  // and its text: a record without the field has no setting
  };
  for (const Case& c : {Case{0, "ABC", "Female", "Current setting is Female"},
                        Case{1, "NoSex", "Male", "No setting yet: choose one"}}) {
    SCOPED_TRACE(c.code);
    QString name_start, date_start, sex_text, sex_default;
    UiScript script;
    script.on_window(QStringLiteral("Select client"), [&](QWidget* w) {
      auto* d = qobject_cast<ListDialog*>(w);
      d->list()->setCurrentRow(c.row);
      click_button(w, QStringLiteral("OK"));
    });
    script.on_window(QStringLiteral("Entering full name for client ID ") + c.code, [&](QWidget* w) {
      auto* d = qobject_cast<PromptDialog*>(w);
      name_start = d->entry()->text();
      d->entry()->setText(QStringLiteral("Changed Name"));
      QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    script.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for ") + c.code, [&](QWidget* w) {
      auto* d = qobject_cast<PromptDialog*>(w);
      date_start = d->entry()->text();
      d->entry()->setText(QStringLiteral("2/29/2000"));
      QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    script.on_window(QStringLiteral("Entering Client Biological Sex for ") + c.code, [&](QWidget* w) {
      auto* d = qobject_cast<MessageDialog*>(w);
      sex_text = d->message_label()->text();
      for (auto* b : d->buttons())
        if (b->isDefault()) sex_default = b->text();
      // The same answer tests two things: for ABC it overrides the default Female and turns F into
      // M, for NoSex it adds a field the record did not have.
      click_button(w, QStringLiteral("Male"));
    });
    script.start();
    EditClient(&root, edict);
    ASSERT_TRUE(script.finished()) << script.failure().toStdString();
    EXPECT_EQ(name_start, QStringLiteral("Existing Person"));
    EXPECT_EQ(date_start, QStringLiteral("3/7/1990"));
    EXPECT_EQ(sex_text, QString::fromLatin1(c.question));
    EXPECT_EQ(sex_default, QString::fromLatin1(c.current));
    const auto back = clients::GetClientFile(edict.DATAPATH / c.code);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value_or("client.fullname", ""), "Changed Name");
    EXPECT_EQ(back->value_or("client.dateofbirth", ""), "2/29/2000");
    EXPECT_EQ(back->value_or("client.biologicalsex", ""), "M");
    // No dialog asks for this value, so it shows that an edit carries over the fields it does not
    // offer.
    EXPECT_EQ(back->value_or("client.xguid", ""), "28S5CW4SPH6WX0938MKQKAWDVU");
    // Unlike creation, which leaves the index deleted, an edit must have it in place again before
    // anyone asks for the list.
    ASSERT_TRUE(fs::exists(edict.DATAPATH / "Clients.index"));
    const auto lines = clients::makeClist(nullptr, edict, false);
    EXPECT_EQ(lines.at(static_cast<std::size_t>(c.row)), clients::detail::makecname(c.code, "Changed Name"));
  }
}

// The list still shows NoSex, but its folder now holds a clinician's backup copy of ABC's
// record: the edit is refused in a message box, and neither record changes.
TEST_F(CreateClientTest, EditOfABackupCopyIsRefusedAndWritesNothing) {
  const std::string abc = test::read_bytes(edict.DATAPATH / "ABC" / "CLIENT");
  // Written after the fixture built the index, so row 1 still reads NoSex while the file behind it
  // names ABC.
  test::write_bytes(edict.DATAPATH / "NoSex" / "CLIENT", abc);
  QString refusal;
  UiScript script;
  script.on_window(QStringLiteral("Select client"), [&](QWidget* w) {
    qobject_cast<ListDialog*>(w)->list()->setCurrentRow(1);
    click_button(w, QStringLiteral("OK"));
  });
  // The prompts take the code from the record and not from the folder, hence ABC although the
  // NoSex row was chosen.
  script.on_window(QStringLiteral("Entering full name for client ID ABC"), [&](QWidget* w) {
    auto* d = qobject_cast<PromptDialog*>(w);
    d->entry()->setText(QStringLiteral("Changed Name"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  script.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for ABC"),
                   [&](QWidget* w) { click_button(w, QStringLiteral("OK")); });
  script.on_window(QStringLiteral("Entering Client Biological Sex for ABC"),
                   [&](QWidget* w) { click_button(w, QStringLiteral("Female")); });
  // The refusal comes after the last answer, so the whole chain has to be played through to reach
  // it.
  script.on_window(QStringLiteral("Client not saved"), [&](QWidget* w) {
    refusal = qobject_cast<QMessageBox*>(w)->text();
    click_button(w, QStringLiteral("OK"));
  });
  script.start();
  EditClient(&root, edict);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("holds the record of client ABC but lies in the folder NoSex")))
      << refusal.toStdString();
  EXPECT_EQ(test::read_bytes(edict.DATAPATH / "ABC" / "CLIENT"), abc);
  EXPECT_EQ(test::read_bytes(edict.DATAPATH / "NoSex" / "CLIENT"), abc);
}

// Passes its own title for the first prompt and a previous record holding just a birth date and a
// sex. Those two become starting values; the name is left blank and accepted so.
TEST_F(CreateClientTest, PreviousClientGivesStartingDateAndSex) {
  config::ConfigDict previous;
  previous.set("client.dateofbirth", "5/6/1977");
  previous.set("client.biologicalsex", "F");
  QString date_start, sex_text;
  UiScript again;
  again.on_window(QStringLiteral("Another"), [](QWidget* w) {
    auto* d = qobject_cast<PromptDialog*>(w);
    d->entry()->setText(QStringLiteral("second"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  again.on_window(QStringLiteral("Entering full name for client ID second"),
                  [](QWidget* w) { click_button(w, QStringLiteral("OK")); });
  again.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for second"), [&](QWidget* w) {
    date_start = qobject_cast<PromptDialog*>(w)->entry()->text();
    click_button(w, QStringLiteral("OK"));
  });
  again.on_window(QStringLiteral("Entering Client Biological Sex for second"), [&](QWidget* w) {
    sex_text = qobject_cast<MessageDialog*>(w)->message_label()->text();
    // Return takes the default button. The F expected below therefore shows that the earlier
    // client's sex chose the default, where a chain without one offers Male.
    QTest::keyClick(w, Qt::Key_Return);
  });
  again.on_window(QString::fromLatin1(kClientCreatedTitle), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
  again.start();
  const auto second = CreateNewClient(&root, edict, QStringLiteral("Another"), previous);
  ASSERT_TRUE(again.finished()) << again.failure().toStdString();
  EXPECT_EQ(date_start, QStringLiteral("5/6/1977"));
  EXPECT_EQ(sex_text, QStringLiteral("Current setting is Female"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->value_or("client.biologicalsex", ""), "F");
  EXPECT_EQ(second->value_or("client.fullname", ""), "");
}

// A setting that is there but empty is no setting: the question does not claim one.
TEST_F(CreateClientTest, EmptySexFieldAsksWithoutASetting) {
  QString sex_text;
  UiScript script;
  script.on_window(QStringLiteral("Entering full name for client ID e1"),
                   [](QWidget* w) { click_button(w, QStringLiteral("OK")); });
  script.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for e1"), [](QWidget* w) {
    qobject_cast<PromptDialog*>(w)->entry()->setText(QStringLiteral("1/2/1990"));
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(QStringLiteral("Entering Client Biological Sex for e1"), [&](QWidget* w) {
    sex_text = qobject_cast<MessageDialog*>(w)->message_label()->text();
    click_button(w, QStringLiteral("Cancel"));
  });
  script.start();
  // Enters the chain behind the code prompt. The last argument is a present but empty sex, unlike
  // the two absent values before it, and must lead to the same question as no sex at all.
  // Cancelling that question makes the call return nothing.
  EXPECT_FALSE(detail::getfulldob(&root, QStringLiteral("e1"), std::nullopt, std::nullopt, std::string()));
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(sex_text, QStringLiteral("No setting yet: choose one"));
}

}  // namespace
}  // namespace pravex::gui
