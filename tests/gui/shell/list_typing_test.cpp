// Typing into the selection lists jumps by client code or recording date, and the first
// line starts selected so that "OK" or Return on an untouched list takes what is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "config/edict.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/sel_dlg.hpp"

namespace pravex::gui {
namespace {

int selected_row(const ListDialog& d) {
  const auto items = d.list()->selectedItems();
  return items.size() == 1 ? d.list()->row(items.front()) : -1;
}

void type(QWidget* list, const QString& text) {
  // Each search starts afresh, as after a pause in typing.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClicks(list, text);
}

TEST(ListTyping, ClientListJumpsByClientCodeNotByClass) {
  RootWindow root;
  const config::Edict env = config::default_edict("/nowhere");
  const QStringList lines = {
      QStringLiteral("AT   JDOE                              John Doe"),
      QStringLiteral("SMR  AMiller                           Anna Miller"),
      QStringLiteral("SMR  JDOE                              John Doe"),
      QStringLiteral("EXP  Kowalski                          Ewa Maria Kowalski"),
      QStringLiteral("SMR  smrfan                            S. Fan"),
  };
  ListDialog d(&root, client_list_setup(&root, env, QStringLiteral("Select client"), true), lines);
  d.show();
  EXPECT_EQ(selected_row(d), 0);  // selected, not only current
  struct Case {
    const char* typed;
    int row;
  };
  // "sm" is the class of three lines, but the code of one only; no match keeps the line.
  for (const Case& c : {Case{"am", 1}, Case{"k", 3}, Case{"sm", 4}, Case{"JD", 0}, Case{"zz", 0}}) {
    type(d.list(), QString::fromLatin1(c.typed));
    EXPECT_EQ(selected_row(d), c.row) << c.typed;
  }
}

TEST(ListTyping, ArchiveListMatchesTheLineStart) {
  RootWindow root;
  const config::Edict env = config::default_edict("/nowhere");
  ListDialog d(&root, client_list_setup(&root, env, QStringLiteral("Select client"), false),
               {QStringLiteral("ALPHA    A"), QStringLiteral("OLDCLIENT   Olga")});
  d.show();
  type(d.list(), QStringLiteral("ol"));
  EXPECT_EQ(selected_row(d), 1);
}

TEST(ListTyping, RecordingListJumpsByDateText) {
  RootWindow root;
  SelDlg dialog(&root, QStringLiteral("Select file to replay"),
                {"smr  2024-01-08 10:15 { 5:20}   C4-A2", "smr  2024-01-15 09:00 {12:01}   C4-A2",
                 "smr  2024-02-03 16:45 { 7:44}   C4-A2", "at   2024-02-10 11:30 { 6:00}   Pz-A1"},
                nullptr, 0, 1);
  ListDialog& d = *dialog.dialog();
  d.show();
  EXPECT_EQ(selected_row(d), 0);
  type(d.list(), QStringLiteral("2024-02"));
  EXPECT_EQ(selected_row(d), 2);
  type(d.list(), QStringLiteral("2024-02-1"));
  EXPECT_EQ(selected_row(d), 3);
  type(d.list(), QStringLiteral("2024-01-15"));
  EXPECT_EQ(selected_row(d), 1);
}

TEST(ListTyping, ReturnOnAnUntouchedClientListTakesTheHighlightedLine) {
  RootWindow root;
  const config::Edict env = config::default_edict("/nowhere");
  ListDialog d(&root, client_list_setup(&root, env, QStringLiteral("Select client"), true),
               {QStringLiteral("SMR  A  a"), QStringLiteral("SMR  B  b")});
  QTimer::singleShot(50, &d, [&d] { QTest::keyClick(d.list(), Qt::Key_Return); });
  QTimer::singleShot(3000, &d, [&d] { d.reject(); });  // never hang
  d.activate();
  EXPECT_EQ(d.endedWith(), QStringLiteral("OK"));
  EXPECT_EQ(d.selectedRows(), std::vector<int>{0});
}

}  // namespace
}  // namespace pravex::gui
