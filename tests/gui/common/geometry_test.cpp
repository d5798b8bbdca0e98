/*
 * Checks how window geometry is read from text, written back, scaled with the font and held on a
 * live window. The parsing cases need no window, while the later tests build real widgets and
 * compare against the primary screen, so their expected sizes are partly computed at run time. The
 * hold tests also depend on the event loop, because a moved window is put back only as events are
 * processed.
 */
#include "gui/common/geometry.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <algorithm>

#include "gui/common/fixed_geometry.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"

namespace pravex::gui {
namespace {

TEST(Geometry, ParsesTheForms) {
  struct Case {
    const char* text;
    std::optional<WindowGeometry> want;
  };
  // A part left out of the text has its flag false and its numbers zero. A sign may follow the
  // plus, so "+-5" gives x = -5, but a zero width, half a position, trailing text or an
  // overflowing number refuses the whole text.
  const Case cases[] = {
      {"800x510+0+25", WindowGeometry{true, 800, 510, true, 0, 25}},
      {"=800x510+0+25", WindowGeometry{true, 800, 510, true, 0, 25}},
      {" 800x600+0+0 ", WindowGeometry{true, 800, 600, true, 0, 0}},
      {"640x480", WindowGeometry{true, 640, 480, false, 0, 0}},
      {"+10+20", WindowGeometry{false, 0, 0, true, 10, 20}},
      {"100x100+-5+3", WindowGeometry{true, 100, 100, true, -5, 3}},
      {"", std::nullopt},
      {"=", std::nullopt},
      {"800x", std::nullopt},
      {"800x510+0", std::nullopt},
      {"0x10+0+0", std::nullopt},
      {"800x510-0-0", std::nullopt},
      {"800x510+0+25junk", std::nullopt},
      {"99999999999x1+0+0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_geometry(QString::fromLatin1(c.text)), c.want) << c.text;
  }
}

TEST(Geometry, TextRoundTripsAndSelectionGeometryUsesRootSize) {
  EXPECT_EQ(geometry_text(*parse_geometry(u"=800x510+0+25")), QStringLiteral("800x510+0+25"));
  RootWindow root;
  // The height is the root's maximum less 90: 700 gives 610 below.
  EXPECT_EQ(selection_geometry_text(&root, 30), QStringLiteral("800x510+0+30"));
  root.set_maxw(900);
  root.set_maxh(700);
  QWidget child(&root);
  // The child is passed, yet the root's limits apply.
  EXPECT_EQ(selection_geometry_text(&child, 25), QStringLiteral("900x610+0+25"));
  EXPECT_EQ(root_maxw(nullptr), 800);
}

TEST(Geometry, FixedSizesGrowWithTheFontWithinTheScreen) {
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  struct Case {
    double points;
    int pixels;
    int want;
  };
  // Nine points is the base: 18 doubles 100 to 200, 13.5 gives 150, and 7 does not shrink 600.
  for (const Case& c : {Case{9, 600, 600}, Case{7, 600, 600}, Case{18, 100, 200}, Case{13.5, 100, 150}}) {
    QWidget w;
    QFont font = w.font();
    font.setPointSizeF(c.points);
    w.setFont(font);
    EXPECT_EQ(font_scaled(&w, c.pixels), c.want) << c.points;
  }
  RootWindow root;
  QFont large = root.font();
  large.setPointSize(18);
  root.setFont(large);
  EXPECT_EQ(font_scaled_area(&root, QSize(100, 50)), QSize(200, 100));
  // Grown only as far as the screen's room reaches (its available area less a window's
  // frame), and kept within it even below the size as given: a window never reaches off.
  const QSize room = screen_room(&root).size();
  ASSERT_LT(room.width(), screen.width());
  ASSERT_LT(room.height(), screen.height());
  // Three quarters of the room doubled would be one and a half times it, so the width stops at the
  // room while the height still doubles.
  EXPECT_EQ(font_scaled_area(&root, QSize(room.width() * 3 / 4, 10)), QSize(room.width(), 20));
  EXPECT_EQ(font_scaled_area(&root, screen + QSize(10, 10)), room);
  // A selection window 30 pixels down gives way by as much at its foot.
  const QSize area(std::min(1600, room.width()), std::min(1020, room.height() - 30));
  // At 18 points 800x510 doubles to 1600x1020, before the room caps it.
  EXPECT_EQ(selection_geometry_text(&root, 30), QStringLiteral("%1x%2+0+30").arg(area.width()).arg(area.height()));
}

TEST(FixedGeometry, MoveAndResizeSnapBack) {
  QDialog window;
  auto* hold = hold_geometry(&window, u"320x200+0+25");
  ASSERT_NE(hold, nullptr);
  window.show();
  ASSERT_TRUE(wait_until([&] { return matches_geometry(&window, hold->geometry()); }));
  window.move(40, 90);
  window.resize(500, 100);
  EXPECT_TRUE(wait_until([&] { return current_geometry_text(&window) == QStringLiteral("320x200+0+25"); }))
      << current_geometry_text(&window).toStdString();
  // Move and resize may be undone together or separately, so only a minimum is certain.
  EXPECT_GE(hold->restores(), 1);

  hold->set_enabled(false);
  window.move(40, 90);
  // Gives a restore still queued the chance to run and show itself.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(window.pos(), QPoint(40, 90));
  hold->set_enabled(true);
  // No events are processed in between: enabling must restore at once.
  EXPECT_EQ(window.pos(), QPoint(0, 25));
}

TEST(FixedGeometry, BadTextLeavesWindowAlone) {
  QWidget window;
  window.resize(123, 45);
  EXPECT_EQ(hold_geometry(&window, u"big"), nullptr);
  EXPECT_EQ(window.size(), QSize(123, 45));
  EXPECT_EQ(geometry_hold(&window), nullptr);
}

}  // namespace
}  // namespace pravex::gui
