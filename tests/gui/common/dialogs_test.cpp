/*
 * Runs message dialogs, the busy window, the choice of fonts and the UiScript helper on real
 * widgets. A call such as run() or show_message() blocks until its window is closed, so a script
 * is started beforehand with a handler for the window's title, and the handler acts while the call
 * waits. The result is read afterwards. The font tests measure character widths and do not rely on
 * family names alone, and the last tests let a script run out of time on purpose.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <set>

#include "gui/common/busy_box.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"

namespace pravex::gui {
namespace {

// The position in this list is the number run() returns, so "Three" gives 2.
const QStringList kButtons{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};

TEST(MessageDialog, ReturnsPressedButtonIndex) {
  MessageDialog dialog(nullptr, QStringLiteral("Pick"), QString(), kButtons, ButtonSide::right, 0);
  UiScript script;
  script.on_window(QStringLiteral("Pick"), [](QWidget* w) { click_button(w, QStringLiteral("Three")); });
  // Has to come before run(), which does not return until the handler has pressed a button.
  script.start();
  EXPECT_EQ(dialog.run(), 2);
  EXPECT_EQ(dialog.chosen_text(), QStringLiteral("Three"));
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
}

TEST(MessageDialog, ReturnKeyChoosesTheDefaultAndCloseBoxGivesMinusOne) {
  // Two different defaults show that Return follows the `def` argument and does not simply take
  // the first button.
  for (int def : {0, 1}) {
    MessageDialog dialog(nullptr, QStringLiteral("Pick"), QStringLiteral("text"), kButtons, ButtonSide::bottom, def);
    UiScript script;
    script.on_window(QStringLiteral("Pick"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    script.start();
    EXPECT_EQ(dialog.run(), def);
  }
  // Button 0 is the default here, so a result of -1 shows that closing the window is not taken as
  // choosing the default.
  MessageDialog dialog(nullptr, QStringLiteral("Pick"), QString(), kButtons, ButtonSide::right, 0);
  UiScript script;
  script.on_window(QStringLiteral("Pick"), [](QWidget* w) { w->close(); });
  script.start();
  EXPECT_EQ(dialog.run(), -1);
}

TEST(MessageDialog, ButtonsOnTheRightAreStackedRightOfTheText) {
  MessageDialog dialog(nullptr, QStringLiteral("Pick"), QStringLiteral("Some text"), kButtons, ButtonSide::right, 0);
  dialog.resize(400, 300);
  dialog.show();
  // Handles the pending show and resize events before any position is read.
  QApplication::processEvents();
  const auto* one = dialog.button(0);
  const auto* two = dialog.button(1);
  EXPECT_EQ(one->x(), two->x());
  EXPECT_LT(one->y(), two->y());
  // x + width - 1 is the label's last pixel column, and the button has to start to the right of
  // it. x() counts from the parent, so the comparison relies on both widgets having the same one.
  EXPECT_GT(one->x(), dialog.message_label()->x() + dialog.message_label()->width() - 1);
  EXPECT_TRUE(one->isDefault());
}

TEST(ShowMessage, WaitsUntilDismissed) {
  UiScript script;
  QString text;
  script.on_window(QStringLiteral("File contents"), [&](QWidget* w) {
    // The text is copied before the click, since pressing OK ends the dialog.
    text = qobject_cast<QMessageBox*>(w)->text();
    click_button(w, QStringLiteral("OK"));
  });
  script.start();
  show_message(nullptr, MessageKind::information, QStringLiteral("File contents"),
               QStringLiteral("File has no events recorded!!!"));
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(text, QStringLiteral("File has no events recorded!!!"));
}

TEST(BusyBox, CoversItsWindowAndTakesInput) {
  RootWindow root;
  root.resize(800, 600);
  root.move(0, 0);
  root.show();
  {
    // The box lives only in this block, so that the check after it can see what its destruction
    // leaves behind. The root has its size and place by now, and the box must match both.
    BusyBox busy(&root, QStringLiteral("Busy examining raw files..."));
    EXPECT_TRUE(busy.isVisible());
    EXPECT_TRUE(busy.isWindow());
    EXPECT_EQ(busy.windowTitle(), QStringLiteral("Busy..."));
    EXPECT_EQ(busy.size(), root.size());
    EXPECT_EQ(busy.pos(), root.pos());
    EXPECT_EQ(busy.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &busy);
    EXPECT_EQ(busy.message()->font().family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(busy.message()->font().pointSize(), 32);
    EXPECT_EQ(busy.padding(), QMargins(100, 100, 100, 100));
    EXPECT_TRUE(busy.status_line()->text().isEmpty());
    busy.set_status(QStringLiteral("3 of 9"));
    EXPECT_EQ(busy.status_line()->text(), QStringLiteral("3 of 9"));
    EXPECT_GT(busy.status_line()->y(), busy.message()->y());
    // Follows from the padding of 100 on each side: the message cannot start nearer to the left or
    // top edge than that.
    EXPECT_GE(busy.message()->x(), 100);
    EXPECT_GE(busy.message()->y(), 100);
  }
  // Destroying the box must also end its modality, or the application would stay blocked.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The distinct advances of the printable ASCII characters: one when the font lines up
// columns, whatever the font calls itself.
std::set<qreal> ascii_advances(const QFont& font) {
  const QFontMetricsF metrics(font);
  std::set<qreal> widths;
  // The set keeps one entry per distinct width, so equal advances for all 95 characters leave a
  // size of 1.
  for (char c = ' '; c <= '~'; ++c) widths.insert(metrics.horizontalAdvance(QLatin1Char(c)));
  return widths;
}

TEST(Fonts, MissingFamilyFallsBackToAFixedFont) {
  // A missing family, none, and an installed proportional one all give columns that line up.
  for (const char* family : {"No Such Family Zz", "", "DejaVu Sans", "Sans Serif"}) {
    const QFont f = fixed_font(QString::fromLatin1(family), 10);
    EXPECT_EQ(f.pointSize(), 10) << family;
    // "DejaVu Sans" shows why widths are measured: it may well be installed, yet its letters
    // differ in width, so fixed_font has to turn to another family.
    EXPECT_EQ(ascii_advances(f).size(), 1U) << family << " gave " << f.family().toStdString();
    EXPECT_TRUE(has_equal_advances(f)) << family;
  }
}

TEST(Fonts, PrefersAnInstalledMonospacedFamily) {
  // The preference can only be observed where the family is installed.
  if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Mono"))) GTEST_SKIP() << "DejaVu Sans Mono not installed";
  EXPECT_EQ(fixed_font(QStringLiteral("No Such Family Zz"), 12).family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(fixed_font(QStringLiteral("DejaVu Sans Mono"), 12).family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(Fonts, ProportionalFontHasUnequalAdvances) {
  QFont proportional(QStringLiteral("DejaVu Sans"));
  proportional.setStyleHint(QFont::SansSerif);
  // Qt puts another font in place of a missing family, and that one may be fixed, which would
  // leave nothing to test.
  if (ascii_advances(proportional).size() == 1) GTEST_SKIP() << "no proportional font installed";
  EXPECT_FALSE(has_equal_advances(proportional));
}

TEST(UiScript, TimesOutInsteadOfHanging) {
  // The script's own limit of 100 lies far below the 2000 given to wait(), so the script gives up
  // first and failed() reports it.
  UiScript script(100);
  script.on_window(QStringLiteral("Never shown"), [](QWidget*) {});
  script.start();
  EXPECT_FALSE(script.wait(2000));
  EXPECT_TRUE(script.failed());
}

}  // namespace
}  // namespace pravex::gui

namespace pravex::gui {
namespace {

// A failed script keeps closing what comes up, so code that opens window after window
// (a menu loop) still returns.
TEST(UiScript, AfterAFailureLaterWindowsAreClosedToo) {
  UiScript script(100);
  script.on_window(QStringLiteral("Never shown"), [](QWidget*) {});
  script.start();
  int shown = 0;
  for (int i = 0; i < 3; ++i) {
    MessageDialog d(nullptr, QStringLiteral("Loop"), QString(), kButtons);
    // No handler is registered for "Loop", so run() can return only because the script closes the
    // dialog. The first dialog may be open when the script fails; the later ones come up after
    // that.
    d.run();
    ++shown;
  }
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(script.failed());
}

}  // namespace
}  // namespace pravex::gui
