// Windows fit their screen: a window shown larger than its screen, or off it, is brought
// within the screen's available area; content larger than the screen scrolls in a
// scrolled body, and a window with room shows it whole without scroll bars.
#include "gui/common/screen_fit.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "gui/common/fixed_geometry.hpp"
#include "gui/common/geometry.hpp"

namespace pravex::gui {
namespace {

QRect room_of(const QWidget& w) { return w.screen()->availableGeometry(); }

TEST(ScreenFit, AWindowShownBeyondItsScreenIsBroughtOntoIt) {
  struct Case {
    const char* name;
    std::function<void(QWidget&)> place;
  };
  const std::vector<Case> cases = {
      {"wider and taller than the screen", [](QWidget& w) { w.resize(room_of(w).size() + QSize(300, 300)); }},
      {"below the screen's foot",
       [](QWidget& w) {
         w.resize(300, 200);
         w.move(20, room_of(w).bottom() - 50);
       }},
      {"left of the screen",
       [](QWidget& w) {
         w.resize(300, 200);
         w.move(-200, 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget w;
    c.place(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto on_screen = [&w] { return room_of(w).contains(w.frameGeometry()); };
    EXPECT_TRUE(QTest::qWaitFor(on_screen, 2000)) << w.frameGeometry().x() << "," << w.frameGeometry().y();
    // Grown past the screen once shown, it is fitted again.
    w.resize(room_of(w).size() + QSize(50, 50));
    EXPECT_TRUE(QTest::qWaitFor(on_screen, 2000));
  }
}

TEST(ScreenFit, AHeldWindowIsLeftToItsHold) {
  QWidget w;
  hold_geometry(&w, u"300x200+40+30");
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(current_geometry_text(&w), QStringLiteral("300x200+40+30"));
}

// Content of `lines` buttons, each as tall as a line.
void fill(QWidget* body, int lines) {
  auto* column = new QVBoxLayout(body);
  for (int i = 0; i < lines; ++i) column->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i)));
}

TEST(ScreenFit, ContentTallerThanTheScreenScrollsAndShortContentDoesNot) {
  {
    QWidget w;
    QWidget* body = scrolled_body(&w);
    const int lines = room_of(w).height() / QFontMetrics(w.font()).height() + 10;
    fill(body, lines);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(QTest::qWaitFor([&w] { return room_of(w).contains(w.frameGeometry()); }, 2000));
    QScrollArea* area = body_scroll_area(&w);
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    // Every button can still be reached: scrolled to, the last one is in view.
    auto* last = body->findChildren<QPushButton*>().last();
    area->ensureWidgetVisible(last);
    EXPECT_TRUE(area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));
  }
  {
    QWidget w;
    QWidget* body = scrolled_body(&w);
    fill(body, 3);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QScrollArea* area = body_scroll_area(&w);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    // The window asks for its content's size, not the scroll area's own few lines.
    EXPECT_GE(w.height(), body->sizeHint().height());
  }
}

TEST(ScreenFit, ContentThatGrowsAfterShowingGrowsTheWindowWithinTheScreen) {
  QWidget w;
  QWidget* body = scrolled_body(&w);
  auto* column = new QVBoxLayout(body);
  column->addWidget(new QLabel(QStringLiteral("First")));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const int before = w.height();
  for (int i = 0; i < 8; ++i) column->addWidget(new QPushButton(QStringLiteral("Later %1").arg(i)));
  QTest::qWait(50);
  EXPECT_GT(w.height(), before);
  EXPECT_EQ(body_scroll_area(&w)->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&w] { return room_of(w).contains(w.frameGeometry()); }, 2000));
}

}  // namespace
}  // namespace pravex::gui
