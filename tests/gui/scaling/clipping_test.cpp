// The clipping check itself, on small windows made here: each fault it exists to find is
// found, and a window laid out by its layout passes.
#include "../common/clipping.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace pravex::gui {
namespace {

// One row of the table: build fills an empty window of 400 by 300 before it is shown, then
// clipped_controls examines the shown window, and expected is looked for in the first line of its
// report.
struct Case {
  const char* name;
  std::function<void(QWidget& window)> build;
  QString expected;  // a part of the one report line; empty: nothing is clipped
};

TEST(ScalingCheck, FindsEachKindOfClippingAndPassesALaidOutWindow) {
  const QString long_text = QStringLiteral("Close preferences window");
  const std::vector<Case> cases = {
      {"laid out by its layout",
       [&](QWidget& w) {
         // A layout made on the window gives the widgets added to it the window as parent, so they
         // are deleted with it and build has nothing to free.
         auto* layout = new QVBoxLayout(&w);
         layout->addWidget(new QLabel(long_text));
         layout->addWidget(new QPushButton(long_text));
         layout->addWidget(new QCheckBox(long_text));
         auto* wrapped = new QLabel(long_text + " " + long_text + " " + long_text);
         // With word wrap the label needs more height as it gets narrower, and the layout has to
         // grant it. The check must accept text on several lines.
         wrapped->setWordWrap(true);
         layout->addWidget(wrapped);
       },
       {}},
      {"button narrower than its caption",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         auto* b = new QPushButton(long_text);
         // The fixed width overrides the width the button asks for, and the layout obeys it, so
         // the caption cannot fit.
         b->setFixedWidth(40);
         layout->addWidget(b);
       },
       QStringLiteral("QPushButton \"Close preferences window\": caption needs")},
      {"button lower than its font",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         auto* b = new QPushButton(QStringLiteral("OK"));
         // The width is enough here; only the height of 6 pixels is too small, so the check has to
         // compare both directions.
         b->setFixedHeight(6);
         layout->addWidget(b);
       },
       QStringLiteral("QPushButton \"OK\": caption needs")},
      {"check box narrower than its text",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         auto* c = new QCheckBox(long_text);
         c->setFixedWidth(50);
         layout->addWidget(c);
       },
       QStringLiteral("QCheckBox \"Close preferences window\": caption needs")},
      {"label with a fixed width",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         auto* l = new QLabel(long_text);
         l->setFixedWidth(30);
         layout->addWidget(l);
       },
       QStringLiteral("QLabel \"Close preferences window\": text needs")},
      {"wrapped label too low for its lines",
       [&](QWidget& w) {
         auto* l = new QLabel(long_text + " " + long_text, &w);
         l->setWordWrap(true);
         // Wide enough for every word at any font, two lines for the text, room for none.
         l->setGeometry(0, 0, l->fontMetrics().horizontalAdvance(long_text) + 10, 10);
       },
       QStringLiteral("wrapped text needs")},
      {"elided label",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         // The label itself has all the room it needs. Only the ellipsis at the end of its text
         // (U+2026) shows that something was cut, so this fault is found from the text and not
         // from sizes.
         layout->addWidget(new QLabel(QStringLiteral("Close prefe") + QChar(0x2026)));
       },
       QStringLiteral("text is elided")},
      {"label beyond the window's right edge",
       [&](QWidget& w) {
         auto* l = new QLabel(QStringLiteral("Rewards"), &w);
         l->adjustSize();
         // In a window 400 wide the label starts at 395, so all but 5 pixels of it lie outside.
         // Its own size is right, and only its position is at fault.
         l->move(w.width() - 5, 0);
       },
       QStringLiteral("QLabel \"Rewards\": lies at")},
      {"window smaller than its layout",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         // By default the layout would hold the window at its own minimum size and the resize to
         // 60 by 60 would have no effect. Without the constraint, twelve buttons are left in a
         // window too small for them.
         layout->setSizeConstraint(QLayout::SetNoConstraint);
         for (int i = 0; i < 12; ++i) layout->addWidget(new QPushButton(long_text));
         w.setMinimumSize(1, 1);
         w.resize(60, 60);
       },
       QStringLiteral("its layout needs")},
      {"tabs squeezed into a narrow bar",
       [&](QWidget& w) {
         auto* bar = new QTabBar(&w);
         // With scroll buttons the bar could keep its tabs at full width and scroll. Without them
         // three tabs must share 90 pixels and their texts are shortened.
         bar->setUsesScrollButtons(false);
         bar->setElideMode(Qt::ElideRight);
         for (const char* t : {"Display settings", "Devices and ports", "Protocol defaults"}) bar->addTab(t);
         bar->setGeometry(0, 0, 90, bar->sizeHint().height());
       },
       QStringLiteral("QTabBar")},
      {"content of a scrolled area below its view",
       [&](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         auto* area = new QScrollArea;
         // Twenty lines do not fit into 80 pixels, but the user can scroll to them, so the report
         // must stay empty.
         area->setFixedHeight(80);
         auto* inner = new QWidget;
         auto* column = new QVBoxLayout(inner);
         for (int i = 0; i < 20; ++i) column->addWidget(new QLabel(QStringLiteral("Line %1").arg(i)));
         // The inner widget is filled before it is handed over, because the area sizes it by its
         // layout at that point. The area then owns it.
         area->setWidget(inner);
         layout->addWidget(area);
       },
       {}},
      {"window wider than its screen",
       [&](QWidget& w) { w.setMinimumWidth(w.screen()->availableGeometry().width() + 10); },
       QStringLiteral("its screen shows")},
      {"window taller than its screen",
       [&](QWidget& w) { w.setMinimumHeight(w.screen()->availableGeometry().height()); },
       QStringLiteral("its screen shows")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, destroyed at the end of the round with everything build put in
    // it, so no case sees another's widgets.
    auto window = std::make_unique<QWidget>();
    // The size is set before build runs, since some cases place widgets by the window's width.
    window->resize(400, 300);
    window->move(0, 0);
    c.build(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QStringList found = test::clipped_controls(window.get());
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
    } else {
      // Guards first(), which must not be called on an empty list. A failure here ends the whole
      // test, so the later cases are not run.
      ASSERT_FALSE(found.isEmpty());
      EXPECT_TRUE(found.first().contains(c.expected)) << found.join("\n").toStdString();
    }
  }
}

}  // namespace
}  // namespace pravex::gui
