/*
 * Checks the text the viewer builds from a listing and the life of the window that show_viewer
 * opens. show_viewer holds the caller until the window closes, so each window test first gives a
 * UiScript a finder and a handler and starts it. The handler then works on the window during that
 * wait, and the checks after the call look at what it left in local variables.
 */
#include "gui/viewer/viewer.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTest>

#include "gui/common/fonts.hpp"
#include "gui/common/ui_script.hpp"

namespace pravex::gui {
namespace {

// The text is cut at line ends, and each piece gets a blank and a newline. "a\nb\n" gives the
// pieces a, b and an empty one, hence the closing " \n"; "a\nb" has no empty piece and so no
// closing blank line.
TEST(ViewerText, EveryLineGetsOneBlankAndTheLastLineIsABlank) {
  struct Case {
    const char* listing;
    const char* want;
  };
  const Case cases[] = {
      {"a\nb\n", "a \nb \n \n"},     {"a\nb", "a \nb \n"},  {"", " \n"},
      {"x\r\ny\r\n", "x \ny \n \n"}, {"\n\n", " \n \n \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(viewer_text(c.listing), QString::fromLatin1(c.want)) << c.listing;
  // The byte e9 is read as Latin-1 and becomes one character; taken as UTF-8 it would be an
  // incomplete sequence.
  EXPECT_EQ(viewer_text("caf\xe9\n"), QStringLiteral(u"caf\u00e9 \n \n"));
}

TEST(Viewer, ShowsReadOnlyFixedTextAndDoneReturns) {
  UiScript script;
  QString shown;
  bool read_only = false;
  bool fixed = false;
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [&](QWidget* w) {
        auto* v = qobject_cast<ViewerWindow*>(w);
        shown = v->text()->shown_text();
        // Typing, deleting and pasting change nothing.
        const QString before = v->text()->shown_text();
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        v->text()->setFocus();
        QTest::keyClicks(v->text(), QStringLiteral("typed"));
        QTest::keyClick(v->text(), Qt::Key_Delete);
        QTest::keyClick(v->text(), Qt::Key_Backspace);
        QTest::keyClick(v->text(), Qt::Key_Return);
        QTest::keyClick(v->text(), Qt::Key_V, Qt::ControlModifier);
        read_only = v->text()->shown_text() == before;
        fixed = has_equal_advances(v->text()->font());
        // Both corners are mapped to the window, so the two heights can be compared: Done must lie
        // below the top of the text.
        EXPECT_GT(v->done_button()->mapTo(v, QPoint(0, 0)).y(), v->text()->mapTo(v, QPoint(0, 0)).y());
        // This click ends the wait in show_viewer, so it has to come after everything that reads
        // the window.
        click_button(w, QStringLiteral("Done"));
      });
  script.start();
  show_viewer(nullptr, " 0:01  Key F1\n 0:02  Pause\n");
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(shown.toStdString(), " 0:01  Key F1 \n 0:02  Pause \n \n");
  EXPECT_TRUE(read_only);
  EXPECT_TRUE(fixed);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && w->objectName() == "viewer");
}

TEST(Viewer, CloseBoxEndsTheWaitToo) {
  UiScript script;
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); }, [](QWidget* w) { w->close(); });
  script.start();
  show_viewer(nullptr, "x\n");
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
}

}  // namespace
}  // namespace pravex::gui
