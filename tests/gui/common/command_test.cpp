/*
 * Checks how a Command joins the arguments and keywords bound when it is made with those given
 * when it is called. Lambdas record what reaches them and the tests compare that record.
 */
#include "gui/common/command.hpp"

#include <gtest/gtest.h>

namespace pravex::gui {
namespace {

struct Call {
  QVariantList args;
  QVariantMap keywords;
};

TEST(Command, BoundArgumentsComeFirstAndBoundKeywordsWin) {
  Call seen;
  Command cmd(
      [&](const QVariantList& a, const QVariantMap& k) {
        seen = {a, k};
      },
      {1, QStringLiteral("two")}, {{QStringLiteral("side"), QStringLiteral("right")}});
  // "side" is in both maps and the bound "right" wins; "extra" comes from the call alone and
  // passes through.
  cmd({3}, {{QStringLiteral("side"), QStringLiteral("left")}, {QStringLiteral("extra"), 7}});
  EXPECT_EQ(seen.args, (QVariantList{1, QStringLiteral("two"), 3}));
  EXPECT_EQ(seen.keywords.value(QStringLiteral("side")).toString(), QStringLiteral("right"));
  EXPECT_EQ(seen.keywords.value(QStringLiteral("extra")).toInt(), 7);
}

TEST(Command, CallingTwiceDoesNotAccumulateArguments) {
  int calls = 0;
  qsizetype last_size = 0;
  Command cmd([&](const QVariantList& a, const QVariantMap&) { ++calls, last_size = a.size(); }, {1});
  cmd({2});
  // The second call must again see one bound and one given argument; appending to the bound list
  // would make it 3.
  cmd({2});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(last_size, 2);
}

TEST(Command, EmptyCommandDoesNothing) {
  Command cmd;
  EXPECT_FALSE(cmd);
  cmd({1});  // must not crash
  int n = 0;
  // The lambda takes no parameters, so the arguments and keywords of the call are dropped.
  Command::of([&] { ++n; })({1, 2}, {{QStringLiteral("x"), 1}});
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace pravex::gui
