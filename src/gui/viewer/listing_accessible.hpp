#pragma once
// What assistive technology sees of a ListingView: read-only multi-line text with its
// lines, the caret, the selection, the text at, before and after an offset by character,
// word, line or the whole, and where each character lies on the screen.  A screen reader
// reads the listing through it as it reads a text field.
//
//   install_listing_accessibility();   // once; every ListingView's constructor calls it
//   QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
//   a->textInterface()->textAtOffset(a->textInterface()->cursorPosition(), QAccessible::LineBoundary, &s, &e);

#include <QAccessibleWidget>
#include <functional>

namespace pravex::gui {

class ListingView;

class ListingAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ListingAccessible(ListingView* view);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  // Selections: the view has at most one.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;

  int cursorPosition() const override;
  void setCursorPosition(int position) override;

  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;

  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  ListingView* view() const;
  // The piece of text of the kind that holds the offset, moved `step` pieces (-1 before,
  // 0 at, 1 after).
  QString piece(int offset, QAccessible::TextBoundaryType boundaryType, int step, int* startOffset,
                int* endOffset) const;
};

// Registers the factory that gives every ListingView its ListingAccessible (once a run).
void install_listing_accessibility();

// Where a view's announcements (caret moved, selection changed, the new line) go: by
// default to assistive technology, and only while it listens.  A test records them by
// putting its own announcer here; the previous one is returned to put back.
using ListingAnnouncer = std::function<void(QAccessibleEvent& event)>;
ListingAnnouncer set_listing_announcer(ListingAnnouncer announcer);
// Whether anyone listens (worth building the events for), and the delivery.
bool listing_announcements_wanted();
void announce_listing(QAccessibleEvent& event);

}  // namespace pravex::gui
