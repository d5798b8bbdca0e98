// The listing as a screen reader and a keyboard user meet it: the text interface gives
// the lines, follows the caret and the selection both ways; caret moves are announced;
// the zoom keys and Ctrl+wheel scale every listing of the run.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "actions/action_listing.hpp"
#include "gui/viewer/listing_accessible.hpp"
#include "gui/viewer/listing_view.hpp"
#include "gui/viewer/viewer.hpp"

namespace pravex::gui {
namespace {

using actions::ActionText;
using Place = ListingView::Place;

// Times count 256 to the second: `1 * 256` is shown as 0:01.00, and `65 * 256` is one minute five.
// Tests rely on the order: row 0 holds the three-part "Key" item, row 1 the bare "Run", and row 2
// the only "Eyes closed", which the search test looks for.
std::string short_listing() {
  std::string out;
  actions::append_item_line(out, 1 * 256, ActionText{"Key", "F5", "Begin/pause feedback"});
  actions::append_item_line(out, 2 * 256, ActionText{"Run", "", ""});
  actions::append_item_line(out, 65 * 256, ActionText{"Mark ", "", "Eyes closed"});
  return out;
}

// One identical item per second, so rows differ only in their times and come out equally long. The
// tests use this to compute offsets: row r, column c is at `r * row_size + c`, with the line end
// counted in `row_size`.
std::string long_listing(std::uint32_t lines) {
  std::string out;
  for (std::uint32_t i = 0; i < lines; ++i) actions::append_item_line(out, i * 256, ActionText{"Run", "", ""});
  return out;
}

// A viewer on screen, active and with the keyboard focus in its listing, so tests can send keys at
// once. The wait is checked with EXPECT because gtest's fatal assertions cannot be used in a
// constructor; after a failed wait the test still goes on.
struct Shown {
  explicit Shown(const std::string& listing = short_listing()) : viewer(nullptr, listing) {
    viewer.show();
    viewer.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&viewer));
    viewer.text()->setFocus();
  }
  ListingView* view() const { return viewer.text(); }
  // Qt owns and caches the interface, so callers must not delete it, and it must not be used once
  // the viewer is gone.
  QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(view()); }
  // Null when the listing has no accessible interface or that interface has no text, so a test can
  // assert on it before calling through it.
  QAccessibleTextInterface* text() const {
    QAccessibleInterface* a = accessible();
    return a != nullptr ? a->textInterface() : nullptr;
  }
  // Row `row` as the text interface gives a line: with its line end.
  QString line(qsizetype row) const { return view()->row_text(row) + QLatin1Char('\n'); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const { QTest::keyClick(view(), k, m); }
  ViewerWindow viewer;
};

// One answer of the text interface. The offsets begin at -1, so a call that leaves them unset
// cannot pass for a piece starting at 0. `end` is one past the last character.
struct Piece {
  QString text;
  int start = -1;
  int end = -1;
};
enum class Where { before, at, after };
// Puts the three boundary queries behind one signature, so that a table of cases can choose the
// direction by value. Exactly one of the conditions holds for a `Where`.
Piece piece_of(QAccessibleTextInterface* t, Where where, int offset, QAccessible::TextBoundaryType kind) {
  Piece p;
  if (where == Where::before) p.text = t->textBeforeOffset(offset, kind, &p.start, &p.end);
  if (where == Where::at) p.text = t->textAtOffset(offset, kind, &p.start, &p.end);
  if (where == Where::after) p.text = t->textAfterOffset(offset, kind, &p.start, &p.end);
  return p;
}

TEST(AccessibilityViewer, TextInterfaceGivesTheLinesOfAReadOnlyText) {
  Shown s;
  QAccessibleInterface* a = s.accessible();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(s.text(), nullptr) << "the listing offers no text to screen readers";
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_TRUE(a->state().readOnly);
  EXPECT_TRUE(a->state().multiLine);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Action listing"));

  const QString whole = s.view()->shown_text();
  // Fatal, because the offsets below are computed from the view's rows and mean nothing if the
  // interface counts characters differently.
  ASSERT_EQ(s.text()->characterCount(), whole.size());
  EXPECT_EQ(s.text()->text(0, s.text()->characterCount()), whole);
  // Each line at any offset inside it, with its line end; its neighbours before and after.
  const int second = static_cast<int>(s.line(0).size());
  // The first character of row 1, one inside it and its line end: all three must give the same
  // line, since the line end belongs to the row it closes.
  for (int offset : {second, second + 3, second + static_cast<int>(s.line(1).size()) - 1}) {
    const Piece at = piece_of(s.text(), Where::at, offset, QAccessible::LineBoundary);
    EXPECT_EQ(at.text, s.line(1)) << offset;
    EXPECT_EQ(at.start, second) << offset;
    EXPECT_EQ(at.end, second + s.line(1).size()) << offset;
    EXPECT_EQ(piece_of(s.text(), Where::before, offset, QAccessible::LineBoundary).text, s.line(0)) << offset;
    EXPECT_EQ(piece_of(s.text(), Where::after, offset, QAccessible::LineBoundary).text, s.line(2)) << offset;
  }
  // The end of the text: the empty row after the last line end.
  const int end = s.text()->characterCount();
  // `end` is one past the last character and still a legal offset. It lies on the empty last row,
  // so the line before it is row `row_count() - 2`, and nothing follows.
  EXPECT_EQ(piece_of(s.text(), Where::at, end, QAccessible::LineBoundary).text, QString());
  EXPECT_EQ(piece_of(s.text(), Where::before, end, QAccessible::LineBoundary).text, s.line(s.view()->row_count() - 2));
  EXPECT_EQ(piece_of(s.text(), Where::after, end, QAccessible::LineBoundary).text, QString());
  EXPECT_EQ(piece_of(s.text(), Where::before, 0, QAccessible::LineBoundary).text, QString());
  EXPECT_EQ(piece_of(s.text(), Where::at, 0, QAccessible::NoBoundary).text, whole);
}

TEST(AccessibilityViewer, CharactersAndWordsAtBeforeAndAfterAnOffset) {
  Shown s;
  const QString row = s.view()->row_text(0);  // " 0:01.00  Key  F5  Begin/pause feedback "
  const int key = static_cast<int>(row.indexOf(QStringLiteral("Key")));
  const int f5 = static_cast<int>(row.indexOf(QStringLiteral("F5")));
  // Guards the table below: `indexOf` gives -1 when the word is missing, and one case needs a
  // character before "Key".
  ASSERT_GT(key, 0);
  // The offset of row 1's first character; `next_row - 1` is therefore the line end of row 0.
  const int next_row = static_cast<int>(s.line(0).size());
  struct Case {
    Where where;
    int offset;
    QAccessible::TextBoundaryType kind;
    QString text;
    int start;
  };
  // With the row shown above, "Key" starts at 10 and "F5" at 15. The piece after "Key" is then
  // `row.mid(13, 2)`, the two blanks at 13 and 14, with start 13 and end 15.
  const Case cases[] = {
      {Where::at, key, QAccessible::CharBoundary, QStringLiteral("K"), key},
      {Where::before, key, QAccessible::CharBoundary, QStringLiteral(" "), key - 1},
      {Where::after, key, QAccessible::CharBoundary, QStringLiteral("e"), key + 1},
      {Where::at, key + 1, QAccessible::WordBoundary, QStringLiteral("Key"), key},
      {Where::at, f5, QAccessible::WordBoundary, QStringLiteral("F5"), f5},
      // A word's neighbours are the blanks around it.
      {Where::after, key, QAccessible::WordBoundary, row.mid(key + 3, f5 - key - 3), key + 3},
      // The line end is a piece of its own; the next row's first piece follows it.
      {Where::at, next_row - 1, QAccessible::CharBoundary, QStringLiteral("\n"), next_row - 1},
      {Where::after, next_row - 1, QAccessible::CharBoundary, s.view()->row_text(1).left(1), next_row},
      {Where::before, next_row, QAccessible::WordBoundary, QStringLiteral("\n"), next_row - 1},
  };
  for (const Case& c : cases) {
    const Piece p = piece_of(s.text(), c.where, c.offset, c.kind);
    EXPECT_EQ(p.text, c.text) << static_cast<int>(c.where) << " " << c.offset << " " << c.kind;
    EXPECT_EQ(p.start, c.start) << static_cast<int>(c.where) << " " << c.offset << " " << c.kind;
    EXPECT_EQ(p.end, c.start + c.text.size()) << static_cast<int>(c.where) << " " << c.offset << " " << c.kind;
  }
}

// 300 rows are more than the window shows at once, so placing the caret on row 250 also proves
// that the view scrolls to it.
TEST(AccessibilityViewer, TheCaretAndTheSelectionGoBothWays) {
  Shown s(long_listing(300));
  QAccessibleTextInterface* t = s.text();
  ASSERT_NE(t, nullptr);
  const int row_size = static_cast<int>(s.line(0).size());  // every line is as long
  // Keys move the caret; the interface follows, and the caret's line is the value read out.
  EXPECT_EQ(t->cursorPosition(), 0);
  s.key(Qt::Key_Down);
  s.key(Qt::Key_Down);
  s.key(Qt::Key_Right);
  // Two rows down and one column right: row 2, column 1.
  EXPECT_EQ(t->cursorPosition(), 2 * row_size + 1);
  int start = -1;
  int end = -1;
  EXPECT_EQ(t->textAtOffset(t->cursorPosition(), QAccessible::LineBoundary, &start, &end), s.line(2));
  EXPECT_EQ(s.accessible()->text(QAccessible::Value), s.view()->row_text(2));
  EXPECT_EQ(t->selectionCount(), 0);

  // A selection made with the keys is seen...
  s.key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(t->selectionCount(), 1);
  t->selection(0, &start, &end);
  EXPECT_EQ(start, 2 * row_size + 1);
  // Shift+Down extends from row 2, column 1 to row 3, column 1, so the selection crosses a line
  // end. The comparison below also checks that both sides write that line end alike.
  EXPECT_EQ(end, 3 * row_size + 1);
  EXPECT_EQ(t->text(start, end), s.view()->selected_text());

  // ... and one made through the interface is the view's, as is a caret it places far down.
  t->setSelection(0, row_size, 2 * row_size - 1);
  // The range stops one short of row 2's start, which leaves out row 1's line end; hence the match
  // with the bare row text.
  EXPECT_EQ(s.view()->selected_text(), s.view()->row_text(1));
  t->removeSelection(0);
  EXPECT_FALSE(s.view()->has_selection());
  t->setCursorPosition(250 * row_size + 4);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(s.view()->caret(), (Place{250, 4}));
  EXPECT_LE(s.view()->first_visible_row(), 250);
  EXPECT_GT(s.view()->first_visible_row() + s.view()->visible_rows(), 250);
}

TEST(AccessibilityViewer, CharacterPlacesOnScreenMatchTheOffsets) {
  Shown s(long_listing(300));
  QAccessibleTextInterface* t = s.text();
  ASSERT_NE(t, nullptr);
  // Brings the rows tested below into view, so that their characters have places on the screen.
  s.view()->scroll_row_to_top(100);
  const int row_size = static_cast<int>(s.line(0).size());
  for (int offset : {100 * row_size, 101 * row_size + 5, 103 * row_size + 9}) {
    const QRect cell = t->characterRect(offset);
    EXPECT_FALSE(cell.isEmpty());
    // The point lies a quarter of the cell's width in from its left edge. There the offset is the
    // same whether a point is matched to the cell it is in or to the nearest edge between
    // characters.
    EXPECT_EQ(t->offsetAtPoint(cell.center() - QPoint(cell.width() / 4, 0)), offset);
  }
  // A point off the text gives no offset.
  EXPECT_EQ(t->offsetAtPoint(s.view()->viewport()->mapToGlobal(QPoint(-50, -50))), -1);
}

// Records what a listing tells assistive technology.
struct Announcements {
  // Fields that do not belong to the event's type keep their defaults: -1 for offsets, empty for
  // the value.
  struct Seen {
    QAccessible::Event type = QAccessible::InvalidEvent;
    int cursor = -1;
    QString value;
    int selection_start = -1;
    int selection_end = -1;
  };
  // Installs itself as the listings' announcer and keeps the one it replaces. `seen` is declared
  // before `previous_`, so the vector exists before the first event can arrive.
  Announcements()
      : previous_(set_listing_announcer([this](QAccessibleEvent& event) {
          Seen s;
          s.type = event.type();
          // The event's type decides which subclass it is, so each cast is made only after its
          // type has been checked.
          if (event.type() == QAccessible::TextCaretMoved)
            s.cursor = static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition();
          if (event.type() == QAccessible::ValueChanged)
            s.value = static_cast<QAccessibleValueChangeEvent&>(event).value().toString();
          if (event.type() == QAccessible::TextSelectionChanged) {
            s.selection_start = static_cast<QAccessibleTextSelectionEvent&>(event).selectionStart();
            s.selection_end = static_cast<QAccessibleTextSelectionEvent&>(event).selectionEnd();
          }
          seen.push_back(s);
        })) {}
  // Runs before the members are destroyed, so no event can reach a vector that is gone. Nested
  // recorders must end in reverse order for the right announcer to come back.
  ~Announcements() { set_listing_announcer(previous_); }
  // The installed lambda holds `this`; a copy would not be the object that receives events, and
  // its destructor would restore the announcer too early.
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  // Returns copies in order of arrival, so a result stays valid after `seen` is cleared.
  std::vector<Seen> of(QAccessible::Event type) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.type == type) out.push_back(s);
    return out;
  }
  std::vector<Seen> seen;

 private:
  ListingAnnouncer previous_;
};

TEST(AccessibilityViewer, CaretMovesAreAnnouncedWithTheNewLine) {
  Shown s;
  // Created after the viewer is shown and focused, so that events from opening it are not counted.
  Announcements heard;
  const int row_size = static_cast<int>(s.line(0).size());
  s.key(Qt::Key_Down);
  s.key(Qt::Key_Right);
  std::vector<int> cursors;
  for (const auto& e : heard.of(QAccessible::TextCaretMoved)) cursors.push_back(e.cursor);
  EXPECT_EQ(cursors, (std::vector<int>{row_size, row_size + 1}));
  // Only the move to a new line reads a line out.
  const auto lines = heard.of(QAccessible::ValueChanged);
  // Down changes the row and reads it out; Right stays on the row and must add no second value.
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].value, s.view()->row_text(1));
  EXPECT_TRUE(heard.of(QAccessible::TextSelectionChanged).empty());

  // Selecting tells the new selection; a search that selects its match moves the caret too.
  heard.seen.clear();
  s.key(Qt::Key_Right, Qt::ShiftModifier);
  const auto selected = heard.of(QAccessible::TextSelectionChanged);
  ASSERT_EQ(selected.size(), 1U);
  EXPECT_EQ(selected[0].selection_start, row_size + 1);
  // Shift+Right from column 1 selects a single character: row 1, columns 1 to 2, end excluded.
  EXPECT_EQ(selected[0].selection_end, row_size + 2);
  heard.seen.clear();
  s.viewer.find_bar()->open();
  s.viewer.find_bar()->field()->setText(QStringLiteral("Eyes"));
  ASSERT_TRUE(s.viewer.find_next());
  ASSERT_FALSE(heard.of(QAccessible::TextCaretMoved).empty());
  EXPECT_EQ(heard.of(QAccessible::ValueChanged).back().value, s.view()->row_text(2));
}

// The zoom is shared by the listings of the process. Resetting it on both sides keeps an earlier
// test's zoom out of this one and this one's out of the next, even when a fatal assertion returns
// early. Declare it before the viewers, so that they are closed before the last reset.
struct ZoomReset {
  ZoomReset() { ListingView::reset_zoom(); }
  ~ZoomReset() { ListingView::reset_zoom(); }
};

// `delta` goes in as the angle delta, where Qt counts 120 for one notch of a usual wheel; the
// pixel delta stays empty. The event is sent straight to the viewport and handled before the call
// returns.
void ctrl_wheel(QWidget* viewport, int delta) {
  const QPoint at = viewport->rect().center();
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

TEST(KeyboardViewer, ZoomKeysAndCtrlWheelScaleEveryListingForTheRun) {
  ZoomReset reset;
  Shown first;
  Shown second;
  const qreal set_size = first.view()->font().pointSizeF();
  const int set_height = first.view()->line_height();
  auto size = [](const Shown& s) { return s.view()->font().pointSizeF(); };

  first.key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_GT(size(first), set_size);
  EXPECT_GT(first.view()->line_height(), set_height);
  EXPECT_EQ(size(second), size(first)) << "the zoom is one for the run";
  first.key(Qt::Key_Equal, Qt::ControlModifier);  // Ctrl+"=" is Ctrl+"+" without Shift
  const qreal two_up = size(first);
  EXPECT_GT(two_up, set_size * 1.15);
  first.key(Qt::Key_Minus, Qt::ControlModifier);
  first.key(Qt::Key_Minus, Qt::ControlModifier);
  first.key(Qt::Key_Minus, Qt::ControlModifier);
  // Two steps up and three down leave the size one step below the set one, so the reset by Ctrl+0
  // has something to undo.
  EXPECT_LT(size(first), set_size);
  first.key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(size(first), set_size);
  EXPECT_EQ(first.view()->line_height(), set_height);

  // A wheel notch is a step; half notches add up; without Ctrl the wheel scrolls.
  ctrl_wheel(second.view()->viewport(), 120);
  const qreal one_up = size(second);
  EXPECT_GT(one_up, set_size);
  ctrl_wheel(second.view()->viewport(), 60);
  // Half a notch, 60 of 120, is remembered but changes nothing yet; the next 60 completes the
  // step.
  EXPECT_EQ(size(second), one_up);
  ctrl_wheel(second.view()->viewport(), 60);
  // Equal to the size two key presses gave, so a notch and a key press are the same step. The -240
  // that follows is two notches back to the set size.
  EXPECT_EQ(size(second), two_up);
  ctrl_wheel(second.view()->viewport(), -240);
  EXPECT_EQ(size(second), set_size);

  // A listing opened later shows the run's zoom; the fixed font stays fixed.
  first.key(Qt::Key_Plus, Qt::ControlModifier);
  Shown later;
  EXPECT_EQ(size(later), size(first));
  EXPECT_GT(size(later), set_size);
}

TEST(KeyboardViewer, TheCaretStaysInViewWhenTheZoomGrows) {
  ZoomReset reset;
  Shown s(long_listing(400));
  // The caret goes to the end of the text and then up one row. Near the end, larger rows would
  // push it out below the window if the view kept its first row.
  s.key(Qt::Key_End, Qt::ControlModifier);
  s.key(Qt::Key_Up);
  const qsizetype row = s.view()->caret().row;
  for (int i = 0; i < 4; ++i) s.key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(s.view()->caret().row, row);
  EXPECT_LE(s.view()->first_visible_row(), row);
  EXPECT_GT(s.view()->first_visible_row() + s.view()->visible_rows(), row);
  // Arrows and pages still move by rows of the new size.
  s.key(Qt::Key_PageUp);
  // `visible_rows()` is read after zooming, when fewer rows fit, so a page still measured in the
  // old size would move too far and fail here.
  EXPECT_EQ(s.view()->caret().row, row - s.view()->visible_rows());
}

}  // namespace
}  // namespace pravex::gui
