// The client prompts themselves: the question stands in the dialog (a window manager may
// cut the title), a refusal goes once the text would be taken, and a name the record file
// cannot hold is refused by its character.
#include "gui/clients/client_prompts.hpp"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "gui/common/fonts.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {
namespace {

void type_into(QLineEdit* entry, const QString& text) {
  entry->clear();
  entry->setFocus();
  // Each key press carries its character, as a keyboard layout or input method sends it.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(entry, &press);
  }
}

std::unique_ptr<PromptDialog> code_prompt() {
  return std::make_unique<CodePromptDialog>(nullptr, QString::fromLatin1(kCreateClientTitle), fixed_font(),
                                            QStringList{QStringLiteral("abc")},
                                            clients::ExistingCodes{{"abc"}, {"abc"}});
}

TEST(ClientPrompts, TheQuestionStandsInTheDialogAndNamesTheEntry) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<PromptDialog>()> make;
    QString question;
  };
  const Case cases[] = {
      {"code", code_prompt, QString::fromLatin1(kCreateClientTitle)},
      {"name", [] { return make_name_prompt(nullptr, QStringLiteral("abd"), QString()); },
       QStringLiteral("Entering full name for client ID abd")},
      {"date", [] { return make_date_prompt(nullptr, QStringLiteral("abd"), QString()); },
       QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for abd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dialog = c.make();
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), c.question);
    EXPECT_TRUE(dialog->question()->isVisible());
    EXPECT_EQ(dialog->question()->text().remove(QLatin1Char('&')), c.question);
    EXPECT_EQ(dialog->question()->buddy(), dialog->entry());
    EXPECT_EQ(dialog->entry()->accessibleName(), c.question);
    // Above the entry, where it is read first.
    EXPECT_LT(dialog->question()->geometry().top(), dialog->entry()->geometry().top());
  }
}

TEST(ClientPrompts, ARefusalGoesOnceAValidCodeIsTyped) {
  const auto dialog = code_prompt();
  dialog->show();
  type_into(dialog->entry(), QStringLiteral("abc"));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->reason()->isVisible());
  EXPECT_EQ(dialog->reason()->text(), QStringLiteral("client exists: abc"));
  type_into(dialog->entry(), QStringLiteral("ab"));  // a code that can be taken: the old reason no longer holds
  EXPECT_FALSE(dialog->reason()->isVisible());
  type_into(dialog->entry(), QStringLiteral("COM1"));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->reason()->text(), QStringLiteral("client code is a name Windows keeps for a device: COM1"));
  type_into(dialog->entry(), QStringLiteral("abd"));
  EXPECT_FALSE(dialog->reason()->isVisible());
}

TEST(ClientPrompts, ANameTheRecordCannotHoldIsRefusedByItsCharacter) {
  const auto dialog = make_name_prompt(nullptr, QStringLiteral("abd"), QString());
  dialog->show();
  type_into(dialog->entry(), QStringLiteral("\u0141\u00f3d\u017a\u20ac"));  // Łódź€
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog->isVisible());
  const QString reason = dialog->reason()->text();
  EXPECT_TRUE(reason.contains(QStringLiteral("\"\u0141\""))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("Full name"))) << reason.toStdString();
  EXPECT_EQ(dialog->entry()->text(), QStringLiteral("\u0141\u00f3d\u017a\u20ac"));  // nothing lost either

  // A name with a blank before it is quoted in its own letters.
  type_into(dialog->entry(), QStringLiteral(" Zo\u00eb"));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->reason()->text(), QStringLiteral("full name begins or ends with a blank: \" Zo\u00eb\""));

  type_into(dialog->entry(), QStringLiteral("Zo\u00eb"));  // held by ISO 8859-1
  EXPECT_FALSE(dialog->reason()->isVisible());
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace pravex::gui
