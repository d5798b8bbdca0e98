/*
 * Answers a screen reader's questions about the listing by translating between flat text offsets
 * and the view's rows and columns. The view stays the one holder of text, caret and selection:
 * queries read it afresh and changes go through set_selection(), so nothing is cached here. Text
 * by character, word or line is cut up one row at a time in pieces_of_row() and picked out by
 * piece(). Events travel the other way, from the view through announce_listing() to the announcer
 * set here or else to Qt.
 */
#include "gui/viewer/listing_accessible.hpp"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/viewer/listing_view.hpp"

namespace pravex::gui {

namespace {

using Place = ListingView::Place;
// A piece of the text: [first, last) as offsets.
using Piece = std::pair<qsizetype, qsizetype>;

// The pieces of one row of the kind, as offsets in the whole text.  A row is read with
// its line end (the last row has none), so no offset falls between pieces.
std::vector<Piece> pieces_of_row(const ListingView& view, qsizetype row, QAccessible::TextBoundaryType kind) {
  // For a row "ab cd" starting at offset 10 with another row below, the words are [10,12), [12,13)
  // and [13,15), and the line end is [15,16).
  const qsizetype base = view.offset_of(Place{row, 0});
  QString line = view.row_text(row);
  if (row + 1 < view.row_count()) line += QLatin1Char('\n');
  std::vector<Piece> pieces;
  if (line.isEmpty()) return pieces;
  switch (kind) {
    case QAccessible::CharBoundary:
      pieces.reserve(static_cast<std::size_t>(line.size()));
      for (qsizetype i = 0; i < line.size(); ++i) pieces.emplace_back(base + i, base + i + 1);
      break;
    case QAccessible::WordBoundary: {
      // Words, runs of blanks and marks as Qt's text fields give them.
      QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
      qsizetype from = 0;
      while (words.toNextBoundary() > 0) {
        const qsizetype to = words.position();
        pieces.emplace_back(base + from, base + to);
        from = to;
      }
      if (from < line.size()) pieces.emplace_back(base + from, base + line.size());
      break;
    }
    default:  // a listing line is its own sentence and paragraph
      pieces.emplace_back(base, base + line.size());
      break;
  }
  return pieces;
}

// Empty until set_listing_announcer() fills it; an empty one means that events go to Qt.
ListingAnnouncer& announcer() {
  static ListingAnnouncer current;
  return current;
}

// Qt asks its factories with the class name of the object and then of its base classes; null
// passes the question on. Qt keeps and deletes the interface returned.
QAccessibleInterface* listing_factory(const QString& classname, QObject* object) {
  if (classname != QLatin1String(ListingView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<ListingView*>(object);
  return view != nullptr ? new ListingAccessible(view) : nullptr;
}

}  // namespace

void install_listing_accessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(listing_factory);
    return true;
  }();
  (void)installed;
}

ListingAnnouncer set_listing_announcer(ListingAnnouncer replacement) {
  return std::exchange(announcer(), std::move(replacement));
}

bool listing_announcements_wanted() { return announcer() || QAccessible::isActive(); }

void announce_listing(QAccessibleEvent& event) {
  if (announcer()) {
    announcer()(event);
  } else {
    QAccessible::updateAccessibility(&event);
  }
}

ListingAccessible::ListingAccessible(ListingView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

ListingView* ListingAccessible::view() const { return static_cast<ListingView*>(widget()); }

// The cast has to be explicit: the text interface is the second base and lies at another address
// than the object, which a plain void* would lose.
void* ListingAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ListingAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.readOnly = true;
  s.multiLine = true;
  s.selectableText = true;
  s.editable = false;
  return s;
}

// The value is the caret's row, the same text the view sends in its value change event when the
// caret reaches a new row.
QString ListingAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return view()->row_text(view()->caret().row);  // the line being read
  QString text = QAccessibleWidget::text(kind);
  if (kind == QAccessible::Name && text.isEmpty()) text = QStringLiteral("Listing");
  return text;
}

// The anchor may lie after the caret, so the two are put in order. Without a selection, or for an
// index other than 0, both offsets are 0.
void ListingAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !view()->has_selection()) return;
  const qsizetype a = view()->offset_of(view()->anchor());
  const qsizetype c = view()->offset_of(view()->caret());
  *startOffset = static_cast<int>(std::min(a, c));
  *endOffset = static_cast<int>(std::max(a, c));
}

int ListingAccessible::selectionCount() const { return view()->has_selection() ? 1 : 0; }

// The view can't hold a second selection, so a request for one is ignored and the first kept.
void ListingAccessible::addSelection(int startOffset, int endOffset) {
  if (!view()->has_selection()) setSelection(0, startOffset, endOffset);
}

void ListingAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) view()->set_selection(view()->caret(), view()->caret());
}

// The start becomes the anchor and the end the caret, even when the end comes first. Offsets out
// of range are clamped by place_of().
void ListingAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  view()->set_selection(view()->place_of(startOffset), view()->place_of(endOffset));
  view()->ensure_visible(view()->caret());
}

int ListingAccessible::cursorPosition() const { return static_cast<int>(view()->offset_of(view()->caret())); }

void ListingAccessible::setCursorPosition(int position) {
  const Place at = view()->place_of(position);
  view()->set_selection(at, at);
  view()->ensure_visible(at);
}

QString ListingAccessible::text(int startOffset, int endOffset) const {
  return view()->text_between(startOffset, endOffset);
}

// Finds the row holding the offset, cuts it into pieces, and steps from the piece there, going on
// to other rows when needed. With rows "ab cd" and "ef", the word after offset 5 (the line end,
// piece 3 of 4) is index 4, which becomes index 0 of the next row: [6,8), "ef". Both offsets stay
// -1 when there is no such piece.
QString ListingAccessible::piece(int offset, QAccessible::TextBoundaryType boundaryType, int step, int* startOffset,
                                 int* endOffset) const {
  const ListingView& v = *view();
  const qsizetype count = v.character_count();
  *startOffset = *endOffset = -1;
  if (offset < 0 || offset > count) return {};
  if (boundaryType == QAccessible::NoBoundary) {
    if (step != 0) return {};
    *startOffset = 0;
    *endOffset = static_cast<int>(count);
    return v.text_between(0, count);
  }
  qsizetype row = v.place_of(offset).row;
  std::vector<Piece> pieces = pieces_of_row(v, row, boundaryType);
  // The piece holding the offset; at the very end of the text, the place after the last.
  auto at = std::find_if(pieces.begin(), pieces.end(),
                         [&](const Piece& p) { return p.first <= offset && offset < p.second; });
  auto index = at - pieces.begin();
  if (step == 0 && at == pieces.end()) {
    *startOffset = *endOffset = offset;
    return {};
  }
  // At the end of the text no piece was found and the index equals the number of pieces, so a step
  // of -1 gives the last piece, if need be from the row above.
  index += step;
  // Before the row's first piece or after its last: the next row with any piece.
  while (index < 0 && row > 0) {
    pieces = pieces_of_row(v, --row, boundaryType);
    index += static_cast<qsizetype>(pieces.size());
  }
  while (index >= static_cast<qsizetype>(pieces.size()) && row + 1 < v.row_count()) {
    index -= static_cast<qsizetype>(pieces.size());
    pieces = pieces_of_row(v, ++row, boundaryType);
  }
  if (index < 0 || index >= static_cast<qsizetype>(pieces.size())) return {};
  const Piece& found = pieces[static_cast<std::size_t>(index)];
  *startOffset = static_cast<int>(found.first);
  *endOffset = static_cast<int>(found.second);
  return v.text_between(found.first, found.second);
}

// The neighbouring piece before the one at the offset, not all the text up to it.
QString ListingAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
  return piece(offset, boundaryType, -1, startOffset, endOffset);
}

QString ListingAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const {
  return piece(offset, boundaryType, 1, startOffset, endOffset);
}

QString ListingAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
  return piece(offset, boundaryType, 0, startOffset, endOffset);
}

int ListingAccessible::characterCount() const { return static_cast<int>(view()->character_count()); }

QRect ListingAccessible::characterRect(int offset) const {
  const QRect cell = view()->cell_rect(view()->place_of(offset));
  return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

// Checked here because place_at() clamps, and would give a place in the text even for a point
// outside the view.
int ListingAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = view()->viewport()->mapFromGlobal(point);
  if (!view()->viewport()->rect().contains(local)) return -1;
  return static_cast<int>(view()->offset_of(view()->place_at(local)));
}

// The start comes last so that it wins when the whole range doesn't fit in the view.
void ListingAccessible::scrollToSubstring(int startIndex, int endIndex) {
  view()->ensure_visible(view()->place_of(endIndex));
  view()->ensure_visible(view()->place_of(startIndex));
}

QString ListingAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One font and colour throughout: a single run without attributes.
  (void)offset;
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

}  // namespace pravex::gui
