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
// row: the place after the last line end, as in a text document.

#include <QAbstractScrollArea>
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

  // The listing and the lines of it that are shown; both must outlive their use here.
  // The caret goes to the top and the selection is dropped.
  void set_lines(const actions::ViewerListing* listing, std::span<const std::uint32_t> shown);

  qsizetype row_count() const { return static_cast<qsizetype>(shown_.size()) + 1; }
  QString row_text(qsizetype row) const;
  // Every row, "\n" after each but the last: what a copy of the whole text gives.
  QString shown_text() const;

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

 private:
  static constexpr int kMargin = 4;

  std::string_view row_bytes(qsizetype row) const;
  qsizetype row_length(qsizetype row) const { return static_cast<qsizetype>(row_bytes(row).size()); }
  Place end_place() const { return Place{row_count() - 1, 0}; }
  Place clamp(Place place) const;
  Place place_at(QPoint point) const;
  void move_caret(Place to, bool keep_anchor);
  void update_font_metrics();
  void update_scroll_ranges();
  int content_width(qsizetype columns) const;

  const actions::ViewerListing* listing_ = nullptr;
  std::span<const std::uint32_t> shown_;
  qsizetype longest_ = 0;  // characters of the longest shown row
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
};

}  // namespace pravex::gui
