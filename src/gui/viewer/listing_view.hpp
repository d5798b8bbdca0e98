#pragma once
// A read-only view of the viewer's listing that draws only the rows on screen.  Every row
// has the height of a line of the fixed font and every character the width of one, so
// finding a row or a column is arithmetic and a million rows open as fast as ten.  (A list
// view over a model would give rows, but neither a selection that starts and ends inside
// rows nor a marked match within a row; a text document lays out every line.)
//
// It behaves as read-only text: a caret, selection with the mouse and with Shift and the
// arrow, page and Home/End keys, Ctrl+A, Ctrl+C (and a context menu) copy the selected
// text with "\n" between rows, and the wheel and both scroll bars move the view.  The
// matches of a search text are marked on the rows in view.
//
// The rows are the shown lines of a ViewerListing (each with its blank), then one empty
// row: the place after the last line end, as in a text document.  As text (for copying and
// for assistive technology) the rows are joined by "\n"; an offset counts characters from
// the start of that text.
//
// Screen readers see the text through the accessibility interface of listing_accessible.hpp,
// installed by the first view made; the caret's moves and the selection are announced.
//
// Zoom: Ctrl with the wheel, Ctrl+"+", Ctrl+"-" and Ctrl+"0" (back to the set size) scale
// the font.  The zoom is one value for the run: every view, open or opened later, shows it.

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>
#include <QString>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "actions/viewer_listing.hpp"

namespace pravex::gui {

class ListingView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  struct Place {
    qsizetype row = 0;
    qsizetype column = 0;
    auto operator<=>(const Place&) const = default;
  };
  struct Span {
    qsizetype row = 0;
    qsizetype column = 0;
    qsizetype length = 0;
    bool operator==(const Span&) const = default;
  };

  explicit ListingView(QWidget* parent = nullptr);
  ~ListingView() override;
  ListingView(const ListingView&) = delete;
  ListingView& operator=(const ListingView&) = delete;

  // The listing and the lines of it that are shown; both must outlive their use here.
  // The caret goes to the top and the selection is dropped.
  void set_lines(const actions::ViewerListing* listing, std::span<const std::uint32_t> shown);

  qsizetype row_count() const { return static_cast<qsizetype>(shown_.size()) + 1; }
  qsizetype row_length(qsizetype row) const { return static_cast<qsizetype>(row_bytes(row).size()); }
  QString row_text(qsizetype row) const;
  // Every row, "\n" after each but the last: what a copy of the whole text gives.
  QString shown_text() const;

  // Characters of the whole text, and the offset of a place in it and back (clamped).
  qsizetype character_count() const { return row_start_.back() - 1; }
  qsizetype offset_of(Place place) const;
  Place place_of(qsizetype offset) const;
  // The text from one offset up to another (clamped, in either order).
  QString text_between(qsizetype from, qsizetype to) const;

  Place caret() const { return caret_; }
  Place anchor() const { return anchor_; }
  bool has_selection() const { return caret_ != anchor_; }
  bool at_end() const { return caret_ == end_place(); }
  QString selected_text() const;
  // Selects from `anchor` to `caret` (clamped to the text) without scrolling.
  void set_selection(Place anchor, Place caret);
  void select_all();
  void copy() const;

  // Scrolls as little as needed to show the place; or puts its row at the top or centre.
  void ensure_visible(Place place);
  void scroll_row_to_top(qsizetype row);
  void center_row(qsizetype row);
  qsizetype first_visible_row() const;
  qsizetype visible_rows() const;  // rows that fit fully

  // Draws the caret's row on a band, with or without the focus: the line another pane
  // chose (the review's traces) shows as chosen while the keys stay there.
  void set_caret_row_banded(bool banded);
  bool caret_row_banded() const { return caret_row_banded_; }
  static QColor band_colour(const QPalette& palette);

  // Marks every match of `needle` (suite bytes) on the rows in view; empty marks nothing.
  void set_marked(std::string needle, bool ignore_case);
  std::vector<Span> visible_marks() const;

  // The left edge of a column and the top of a row, in the viewport as now scrolled.
  qreal column_x(qsizetype column) const;
  int row_y(qsizetype row) const;
  qreal character_width() const { return char_width_; }
  int line_height() const { return line_height_; }
  // Width the view needs to show `columns` characters without scrolling sideways.
  int width_for_columns(qsizetype columns) const;
  // The character cell at a place, in the viewport; and the place nearest a viewport point.
  QRect cell_rect(Place place) const;
  Place place_at(QPoint point) const;

  // The run's zoom: a factor of the font's set size, in steps from 1/2 to 4.
  static qreal zoom_factor();
  static void zoom_in();
  static void zoom_out();
  static void reset_zoom();

 signals:
  // The caret moved to another row (by the user or by set_selection).
  void caretRowChanged(qsizetype row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  static constexpr int kMargin = 4;

  std::string_view row_bytes(qsizetype row) const;
  Place end_place() const { return Place{row_count() - 1, 0}; }
  Place clamp(Place place) const;
  void move_caret(Place to, bool keep_anchor);
  // Tells assistive technology what changed since the caret and anchor were `before`.
  void announce(Place caret_before, Place anchor_before);
  void apply_zoom();
  static void set_zoom_step(int step);
  void update_font_metrics();
  void update_scroll_ranges();
  int content_width(qsizetype columns) const;

  const actions::ViewerListing* listing_ = nullptr;
  std::span<const std::uint32_t> shown_;
  qsizetype longest_ = 0;  // characters of the longest shown row
  // The offset at which each row starts, then the text's length plus one (as if the last
  // row had a line end too).
  std::vector<qsizetype> row_start_{0, 1};
  Place caret_;
  Place anchor_;
  qsizetype goal_column_ = 0;  // kept over Up and Down through shorter rows
  std::string needle_;
  bool ignore_case_ = true;
  int line_height_ = 1;
  // The advance of the fixed font, fractional as the text is laid out: rounded, columns far
  // to the right would drift off their characters.
  qreal char_width_ = 1;
  int ascent_ = 0;
  QFont set_font_;        // the font as set, before the zoom
  bool zooming_ = false;  // the font change is the zoom's own
  int wheel_zoom_ = 0;    // wheel turn towards the next zoom step (a notch is 120)
  bool caret_row_banded_ = false;
};

}  // namespace pravex::gui
