// The viewer's text as a user handles it: selecting and copying lines, find over a
// filtered view, go to time, the keys to the ends of a long listing, the wheel, and
// sideways scrolling for a long line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "actions/action_listing.hpp"
#include "gui/viewer/viewer.hpp"

namespace pravex::gui {
namespace {

using actions::ActionText;
using actions::LineKind;
using Place = ListingView::Place;

std::string mixed_listing(std::uint32_t lines) {
  std::string out;
  for (std::uint32_t i = 0; i < lines; ++i) {
    if (i % 3 == 2) {
      actions::append_item_line(out, i * 256, ActionText{"Mark ", "", "Eyes closed"});
    } else {
      actions::append_item_line(out, i * 256, ActionText{"Key", i % 3 ? "F6" : "F5", "Begin/pause feedback"});
    }
  }
  return out;
}

struct Shown {
  explicit Shown(const std::string& listing) : viewer(nullptr, listing) {
    viewer.show();
    viewer.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&viewer));
  }
  ListingView* view() const { return viewer.text(); }
  // A quarter into the character cell at the place (the caret goes before it), in the
  // view's viewport.
  QPoint point(Place p) const {
    const ListingView* v = view();
    return QPoint(qRound(v->column_x(p.column) + v->character_width() / 4), v->row_y(p.row) + v->line_height() / 2);
  }
  void drag(Place from, Place to) const {
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, point(from));
    QMouseEvent move(QEvent::MouseMove, point(to), view()->viewport()->mapToGlobal(point(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &move);
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, point(to));
  }
  QString copied() const {
    QApplication::clipboard()->clear();
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
  }
  ViewerWindow viewer;
};

TEST(ViewerText, MouseAndShiftArrowsSelectAndCopyTheExactLines) {
  const std::string listing = mixed_listing(12);
  Shown s(listing);
  const QStringList rows = viewer_text(listing).split(QLatin1Char('\n'));  // each with its blank

  // Pressed at the start of the second row, released at the start of the fourth.
  s.drag(Place{1, 0}, Place{3, 0});
  EXPECT_EQ(s.copied(), rows[1] + QLatin1Char('\n') + rows[2] + QLatin1Char('\n'));

  // From inside a row to the end of the next with Shift and the arrows.
  // (rows 3 and 4 are key lines of the same length)
  ASSERT_EQ(rows[3].size(), rows[4].size());
  QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {}, s.point(Place{3, 3}));
  QTest::keyClick(s.view(), Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(s.view(), Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(s.copied(), rows[3].mid(3) + QLatin1Char('\n') + rows[4]);
  QTest::keyClick(s.view(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(s.view(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(s.copied(), rows[3].mid(3, rows[3].size() - 4));  // back on the first row, one short of its end
  QTest::keyClick(s.view(), Qt::Key_Right);                   // drops the selection: nothing to copy
  EXPECT_EQ(s.copied(), QString());

  // Ctrl+A takes everything shown, the closing blank line and the last line end included.
  QTest::keyClick(s.view(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(s.copied(), viewer_text(listing));
  s.viewer.kind_toggle(LineKind::key)->setChecked(false);
  QTest::keyClick(s.view(), Qt::Key_A, Qt::ControlModifier);
  QString marks;
  for (const QString& row : rows)
    if (row.contains(QStringLiteral("Mark")) || row == QStringLiteral(" ")) marks += row + QLatin1Char('\n');
  EXPECT_EQ(s.copied(), marks);
}

TEST(ViewerFind, OnAFilteredViewVisitsEveryShownMatchInOrder) {
  const std::string listing = mixed_listing(30);
  Shown s(listing);
  s.viewer.kind_toggle(LineKind::mark)->setChecked(false);
  QTest::keyClick(s.view(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(s.viewer.find_bar()->field(), QStringLiteral("eyes"));
  EXPECT_EQ(s.viewer.find_bar()->count_label()->text(), QStringLiteral("No matches"));  // only in Mark lines

  s.viewer.kind_toggle(LineKind::mark)->setChecked(true);
  s.viewer.kind_toggle(LineKind::key)->setChecked(false);
  s.viewer.find_bar()->field()->setText(QStringLiteral("E"));
  // Every "e" and "E" of the shown text, row by row.
  std::vector<Place> want;
  const QStringList rows = s.view()->shown_text().split(QLatin1Char('\n'));
  for (qsizetype r = 0; r < rows.size(); ++r)
    for (qsizetype c = 0; c < rows[r].size(); ++c)
      if (rows[r][c].toLower() == QLatin1Char('e')) want.push_back(Place{r, c});
  ASSERT_EQ(s.viewer.match_count(), static_cast<qsizetype>(want.size()));
  ASSERT_GT(want.size(), 10U);
  for (std::size_t k = 0; k <= want.size(); ++k) {
    QTest::keyClick(s.view(), Qt::Key_F3);
    const std::size_t expect = k % want.size();  // the last F3 wraps to the first
    EXPECT_EQ(s.view()->anchor(), want[expect]) << k;
    EXPECT_EQ(s.view()->caret(), (Place{want[expect].row, want[expect].column + 1})) << k;
    EXPECT_EQ(s.viewer.find_bar()->count_label()->text(), QStringLiteral("%1 of %2").arg(expect + 1).arg(want.size()));
  }
  QTest::keyClick(s.view(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(s.view()->anchor(), want.back());
  // Every match on screen is marked, and only those.
  for (const ListingView::Span& mark : s.view()->visible_marks()) {
    EXPECT_EQ(rows[mark.row].mid(mark.column, mark.length).toLower(), QStringLiteral("e"));
    EXPECT_GE(mark.row, s.view()->first_visible_row());
  }
}

TEST(ViewerGoTo, OnAFilteredLongListingTheLineComesToTheTop) {
  Shown s(mixed_listing(3000));  // one line a second
  s.viewer.kind_toggle(LineKind::key)->setChecked(false);
  ASSERT_TRUE(s.viewer.go_to_time(QStringLiteral("10:00")));  // 600 s is a Key line; the next Mark is 602 s
  EXPECT_TRUE(s.viewer.current_line().startsWith(QStringLiteral("10:02.00  Mark")))
      << s.viewer.current_line().toStdString();
  EXPECT_EQ(s.view()->first_visible_row(), s.view()->caret().row);
  EXPECT_EQ(s.view()->caret().row, 200);  // marks at 2, 5, 8, ... s
  QTest::keyClick(s.view(), Qt::Key_Down);
  EXPECT_TRUE(s.viewer.current_line().startsWith(QStringLiteral("10:05.00  Mark")));
  EXPECT_FALSE(s.viewer.go_to_time(QStringLiteral("50:00")));
  EXPECT_TRUE(s.viewer.current_line().startsWith(QStringLiteral("10:05.00  Mark")));  // stays
}

TEST(ViewerKeys, TheEndsOfALongListingAreReachedByKeysWheelAndPages) {
  const std::string listing = mixed_listing(20000);
  Shown s(listing);
  ListingView* v = s.view();
  const qsizetype last_line = v->row_count() - 3;  // before the closing blank and the empty row
  QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(v->at_end());
  EXPECT_LE(v->first_visible_row(), last_line);
  EXPECT_LT(v->row_count() - 1, v->first_visible_row() + v->visible_rows());
  // The last line of the listing can be clicked and copied.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, s.point(Place{last_line, 0}));
  QTest::keyClick(v, Qt::Key_End, Qt::ShiftModifier);
  const std::string tail = listing.substr(listing.rfind('\n', listing.size() - 2) + 1);
  EXPECT_EQ(s.copied(), QString::fromLatin1(tail.c_str()).chopped(1) + QLatin1Char(' '));

  QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(v->caret(), (Place{0, 0}));
  EXPECT_EQ(v->first_visible_row(), 0);
  // The wheel scrolls the view, not the caret.
  QWheelEvent wheel(s.point(Place{1, 1}), v->viewport()->mapToGlobal(s.point(Place{1, 1})), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v->viewport(), &wheel);
  EXPECT_GT(v->first_visible_row(), 0);
  EXPECT_EQ(v->caret(), (Place{0, 0}));
  // A page down moves the caret and the view by one screen.
  const qsizetype page = v->visible_rows();
  QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(v, Qt::Key_PageDown);
  EXPECT_EQ(v->caret().row, page);
  EXPECT_EQ(v->first_visible_row(), page);
  QTest::keyClick(v, Qt::Key_PageUp);
  EXPECT_EQ(v->caret().row, 0);
  EXPECT_EQ(v->first_visible_row(), 0);
}

TEST(ViewerKeys, ALongLineScrollsSideways) {
  std::string listing;
  actions::append_item_line(listing, 256, ActionText{"Key", "F5", ""});
  actions::append_item_line(listing, 512, ActionText{"Mark ", "", std::string(3000, 'w') + "END"});
  actions::append_item_line(listing, 768, ActionText{"Mark ", "", "tab\there\x01"});
  Shown s(listing);
  ListingView* v = s.view();
  QScrollBar* sideways = v->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 0);
  // Columns are cells of the laid-out text even 3000 characters out, so marks, selection
  // and caret sit on their characters.
  const QString row = v->row_text(1);
  EXPECT_NEAR(QFontMetricsF(v->font()).horizontalAdvance(row), static_cast<qreal>(row.size()) * v->character_width(),
              1.0);
  EXPECT_EQ(sideways->value(), 0);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, s.point(Place{1, 0}));
  QTest::keyClick(v, Qt::Key_End);
  EXPECT_GT(sideways->value(), 0);
  // The caret is in view, and the text at the end of the line is drawn there.
  const qreal caret_x = v->column_x(v->caret().column);
  EXPECT_GE(caret_x, 0);
  EXPECT_LE(caret_x, v->viewport()->width());
  const QImage shot = v->viewport()->grab().toImage();
  const QRgb paper = v->palette().color(QPalette::Base).rgb();
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) inked += shot.pixel(x, y) != paper;
  EXPECT_GT(inked, 50);
  // Selecting back to the start of the line takes all of it.
  QTest::keyClick(v, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(sideways->value(), 0);
  EXPECT_TRUE(s.copied().endsWith(QStringLiteral("wwwEND ")));
  EXPECT_EQ(s.copied().size(), v->row_text(1).size());
  // A tab in a text mark is copied as it stands.
  QTest::keyClick(v, Qt::Key_Down);
  QTest::keyClick(v, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_TRUE(s.copied().endsWith(QStringLiteral("tab\there\x01 "))) << s.copied().toStdString();
}

}  // namespace
}  // namespace pravex::gui
