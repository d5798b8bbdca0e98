// The crossing between the suite's 8-bit texts and Qt text: the same code page both ways,
// and a character the code page cannot hold refused by name, never replaced by "?".
#include "gui/common/suite_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace pravex::gui {
namespace {

TEST(SuiteText, EveryByteComesBackAsItWent) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const SuiteBytes back = suite_bytes(suite_text(all));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.bytes, all);
  EXPECT_EQ(suite_text("Zo\xeb"), QStringLiteral("Zo\u00eb"));
}

TEST(SuiteText, ACharacterTheFilesCannotHoldIsRefusedByName) {
  struct Case {
    QString text;
    QString refused;
    const char* code;
  };
  const Case cases[] = {
      {QStringLiteral("\u0141\u00f3d\u017a\u20ac"), QStringLiteral("\u0141"), "U+0141"},  // Łódź€
      {QStringLiteral("caf\u00e9 \u20ac5"), QStringLiteral("\u20ac"), "U+20AC"},          // é is held, € not
      {QStringLiteral("a\U0001F600b"), QStringLiteral("\U0001F600"), "U+1F600"},          // both halves of the pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const SuiteBytes bytes = suite_bytes(c.text);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(*bytes.refused, c.refused);
    EXPECT_TRUE(bytes.bytes.empty());  // nothing half-converted to store by mistake
    const QString message = refused_character_message(QStringLiteral("Your name"), *bytes.refused);
    EXPECT_TRUE(message.contains(QLatin1Char('"') + c.refused + QLatin1Char('"'))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.code))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"Your name\""))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1Char('?'))) << message.toStdString();
  }
}

// A path is the system's spelling, a sentence suite text: each is read in its own encoding.
TEST(OutcomeText, FileAndSentenceEachInTheirOwnEncoding) {
  const std::filesystem::path path = std::filesystem::path(u8"Zo\u00eb") / "none.RAW";
  EXPECT_EQ(outcome_text(common::in_file(common::failed(common::ReadStatus::cannot_open, "does not exist"), path)),
            QStringLiteral("Zo\u00eb/none.RAW: does not exist"));
  EXPECT_EQ(outcome_text(common::failed(common::ReadStatus::malformed, "mark \"Zo\xeb\" has no end")),
            QStringLiteral("mark \"Zo\u00eb\" has no end"));
}

}  // namespace
}  // namespace pravex::gui
