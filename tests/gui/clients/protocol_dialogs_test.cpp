// The protocol class and layout questions.
#include "gui/clients/protocol_dialogs.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "gui/common/message_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "modal_answer.hpp"
#include "shown_windows.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

using test::answer;

// Checks two questions put to the user through a MessageDialog: which protocol class a client
// gets, and which layout to use when stage files offer a choice. The answer queued beforehand
// copies the dialog's texts and position into locals, then clicks a button or closes the window.
// The call under test returns only after that, so the locals are compared once the dialog has
// ended. Where there is nothing to choose from, the layout question must return without showing a
// window.
QStringList button_texts(const MessageDialog* d) {
  QStringList out;
  for (const QPushButton* b : d->buttons()) out << b->text();
  return out;
}

// The click text has to equal a button's text exactly. With no match nothing is clicked, and the
// answer's deadline fails the test and closes the dialog.
struct Answer {
  const char* name;
  std::optional<QString> click;  // button text; nothing: close the window
  std::optional<std::string> result;
};

// The result is a class code and not the button's text, so "BetaSMR" has to give "SMR". The
// caller's own cancel label and the close box both give no value.
TEST(SelectProtocol, EachButtonGivesItsClass) {
  RootWindow root;
  const std::vector<Answer> answers = {
      {"BetaSMR", QString("BetaSMR"), "SMR"},           {"Alpha-Theta", QString("Alpha-Theta"), "AT"},
      {"Experimental", QString("Experimental"), "EXP"}, {"cancel label", QString("Never mind"), std::nullopt},
      {"close box", std::nullopt, std::nullopt},
  };
  for (const Answer& c : answers) {
    SCOPED_TRACE(c.name);
    QStringList buttons;
    QString title, message;
    QPoint where;
    auto a = answer<MessageDialog>([&](MessageDialog* d) {
      buttons = button_texts(d);
      title = d->windowTitle();
      // The label pointer is checked so that a dialog without one shows up as a failed comparison
      // with an empty text, not as a crash.
      message = d->message_label() ? d->message_label()->text() : QString();
      where = d->pos();
      if (!c.click) {
        d->close();
        return;
      }
      // Going on through the buttons after the click is possible because the dialog's nested loop
      // cannot return to SelectProtocol until this callback has finished.
      for (QPushButton* b : d->buttons())
        if (b->text() == *c.click) QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(SelectProtocol(&root, QString::fromLatin1(kChooseProtocolMessage), QString("Never mind")), c.result);
    EXPECT_EQ(buttons, QStringList({"BetaSMR", "Alpha-Theta", "Experimental", "Never mind"}));
    EXPECT_EQ(title, "Choosing protocol class");
    EXPECT_EQ(message, "Choose protocol class for this client");
    EXPECT_EQ(where, QPoint(0, 60));
  }
}

// Had Return chosen a button, a class would come back and the check for no value would fail.
// Without a cancel label the close box is the way out without a class.
TEST(SelectProtocol, WithoutCancelLabelOnlyTheClasses) {
  RootWindow root;
  QStringList buttons;
  auto a = answer<MessageDialog>([&](MessageDialog* d) {
    buttons = button_texts(d);
    QTest::keyClick(d, Qt::Key_Return);  // no default button: Return chooses nothing
    QTest::qWait(10);
    d->close();
  });
  EXPECT_FALSE(SelectProtocol(&root));
  EXPECT_EQ(buttons, QStringList({"BetaSMR", "Alpha-Theta", "Experimental"}));
}

class LayoutSelection : public ::testing::Test {
 protected:
  LayoutSelection() : edict(config::default_edict(dir.path())) {
    // Written out of table order and in another case: the dialog follows the table.
    pravex::test::write_bytes(dir / "Preferences" / "SMR" / "stages.8", "s");
    // The upper-case name must still be found and give the "6i" layout. The file stages.unknown
    // must add no button, since its suffix matches no layout.
    pravex::test::write_bytes(dir / "Preferences" / "SMR" / "STAGES.6i", "s");
    pravex::test::write_bytes(dir / "Preferences" / "SMR" / "stages.unknown", "s");
  }
  // Declared before edict because members are built in declaration order and edict is made from
  // this directory's path.
  pravex::test::TempDir dir;
  config::Edict edict;
  clients::LayoutLists lists;
  RootWindow root;
};

// The stage file for 8 was written first, yet "6-trace,inhibit" must be the first button. The
// result is the layout's code, so that button gives "6i".
TEST_F(LayoutSelection, OneButtonPerLayoutWithStageFile) {
  const std::vector<Answer> answers = {
      {"8-trace", QString("8-trace"), "8"},
      {"6-trace,inhibit", QString("6-trace,inhibit"), "6i"},
      {"cancel label", QString("Cancel"), std::nullopt},
      {"close box", std::nullopt, std::nullopt},
  };
  for (const Answer& c : answers) {
    SCOPED_TRACE(c.name);
    QStringList buttons;
    QString title, message;
    QPoint where;
    bool stacked = false;
    auto a = answer<MessageDialog>([&](MessageDialog* d) {
      buttons = button_texts(d);
      title = d->windowTitle();
      message = d->message_label() ? d->message_label()->text() : QString();
      where = d->pos();
      // Gives the layout time to run, so that the button positions compared next are final. The
      // size check comes first because two buttons are indexed.
      QTest::qWait(10);
      stacked = d->buttons().size() > 1 && d->buttons()[0]->x() == d->buttons()[1]->x() &&
                d->buttons()[0]->y() < d->buttons()[1]->y();
      if (!c.click) {
        d->close();
        return;
      }
      for (QPushButton* b : d->buttons())
        if (b->text() == *c.click) QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(GetLayoutSelection(&root, lists, "SMR", edict, QString("Cancel")), c.result);
    EXPECT_EQ(buttons, QStringList({"6-trace,inhibit", "8-trace", "Cancel"}));
    EXPECT_EQ(title, "Choose layout");
    EXPECT_EQ(message, "Select layout");
    EXPECT_EQ(where, QPoint(50, 260));
    EXPECT_TRUE(stacked);
  }
}

// Neither name leads to a folder with stage files here, so both calls fall back to "5", with or
// without a cancel label. The recorder is created first because it notes only windows shown while
// it lives, and no answer is queued because no dialog may open.
TEST_F(LayoutSelection, NoStageFileTakesTheFirstLayoutWithoutAsking) {
  test::ShownWindows shown;
  EXPECT_EQ(GetLayoutSelection(&root, lists, "EXP", edict, QString("Cancel")), "5");
  EXPECT_EQ(GetLayoutSelection(&root, lists, "../SMR", edict), "5");
  EXPECT_TRUE(shown.titles().isEmpty());
}

}  // namespace
}  // namespace pravex::gui
