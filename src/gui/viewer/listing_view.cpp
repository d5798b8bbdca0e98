/*
 * Draws a listing as rows of fixed-width cells and handles caret, selection, scrolling, marks and
 * zoom on it. set_lines() takes the rows and builds row_start_, the table by which offset_of() and
 * place_of() convert between places and flat text offsets. Keys and the mouse are turned into a
 * place, which move_caret() or set_selection() clamps, stores, announces and reports. The vertical
 * scroll bar counts rows and the horizontal one pixels; painting and hit testing both start from
 * their values. The zoom step is shared by all live views, and a font changed by it leads through
 * changeEvent() to new metrics and scroll ranges.
 */
#include "gui/viewer/listing_view.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "gui/common/suite_text.hpp"
#include "gui/viewer/listing_accessible.hpp"

namespace pravex::gui {

namespace {

// The zoom steps, as factors of the set font size: fine near the set size, coarse far
// from it, as in web browsers.
constexpr std::array<qreal, 13> kZoomSteps = {0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
// The index of the factor 1.0 in kZoomSteps; it has to move along if steps are added before it.
constexpr int kNoZoom = 4;

// The run's zoom and the views that show it (all on the one UI thread).
int& zoom_step() {
  static int step = kNoZoom;
  return step;
}
// Plain pointers that own nothing: the constructor adds a view and the destructor takes it out, so
// set_zoom_step() doesn't call one that is gone.
std::vector<ListingView*>& live_views() {
  static std::vector<ListingView*> views;
  return views;
}

}  // namespace

// Clamping makes zooming past either end do nothing: at step 12 zoom_in() asks for 13, gets 12 and
// returns before touching a view. From step 4 it goes to 5, and a 10 point font becomes 11 points.
void ListingView::set_zoom_step(int step) {
  step = std::clamp(step, 0, static_cast<int>(kZoomSteps.size()) - 1);
  if (step == zoom_step()) return;
  zoom_step() = step;
  for (ListingView* view : live_views()) view->apply_zoom();
}

qreal ListingView::zoom_factor() { return kZoomSteps[static_cast<std::size_t>(zoom_step())]; }
void ListingView::zoom_in() { set_zoom_step(zoom_step() + 1); }
void ListingView::zoom_out() { set_zoom_step(zoom_step() - 1); }
void ListingView::reset_zoom() { set_zoom_step(kNoZoom); }

ListingView::~ListingView() { std::erase(live_views(), this); }

ListingView::ListingView(QWidget* parent) : QAbstractScrollArea(parent) {
  install_listing_accessibility();
  live_views().push_back(this);
  setObjectName(QStringLiteral("listing_view"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The set font is stored first since apply_zoom() scales it. The metrics are then computed
  // directly, because at a factor of 1.0 the font stays as it is and no font event would do it.
  set_font_ = font();
  apply_zoom();
  update_font_metrics();
}

// Scales set_font_, not the font in use, so rounding doesn't build up over several steps. A font
// sized in pixels has no point size and is rounded to whole pixels: 13 at 1.1 is 14.3, so 14.
void ListingView::apply_zoom() {
  QFont zoomed = set_font_;
  const qreal factor = zoom_factor();
  if (set_font_.pointSizeF() > 0) {
    zoomed.setPointSizeF(set_font_.pointSizeF() * factor);
  } else if (set_font_.pixelSize() > 0) {
    zoomed.setPixelSize(std::max(1, qRound(set_font_.pixelSize() * factor)));
  }
  // Unzoomed, the font is left as it came (inherited fonts keep following their parent).
  if (zoomed != font()) {
    // setFont() calls changeEvent() before it returns. The flag tells it that this is the zoomed
    // font, which must not become the set font and be scaled again.
    zooming_ = true;
    setFont(zoomed);
    zooming_ = false;
  }
  // The caret stays in view however the rows grow or shrink.
  ensure_visible(caret_);
}

// The view keeps a pointer to the listing, which must stay alive while the view uses it. A null
// listing leaves just the empty last row. Caret, selection and scroll position start over, without
// caretRowChanged or an announcement.
void ListingView::set_lines(const actions::ViewerListing* listing, std::span<const std::uint32_t> shown) {
  listing_ = listing;
  shown_ = listing != nullptr ? shown : std::span<const std::uint32_t>{};
  longest_ = 0;
  // Rows of 3, 0 and 5 characters give 0, 4, 5, 11 and 12: the start of each row, counting one for
  // a line end, then 11 for the empty last row and 12 to close the table.
  row_start_.assign(1, 0);
  row_start_.reserve(shown_.size() + 2);
  for (const std::uint32_t line : shown_) {
    const auto length = static_cast<qsizetype>(listing_->lines[line].length);
    longest_ = std::max(longest_, length);
    row_start_.push_back(row_start_.back() + length + 1);
  }
  row_start_.push_back(row_start_.back() + 1);  // the empty last row
  caret_ = anchor_ = Place{};
  goal_column_ = 0;
  update_scroll_ranges();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

// The empty last row and rows out of range give an empty piece, so callers need no check of their
// own. The bytes belong to the listing.
std::string_view ListingView::row_bytes(qsizetype row) const {
  if (listing_ == nullptr || row < 0 || row >= static_cast<qsizetype>(shown_.size())) return {};
  return actions::line_text(*listing_, shown_[static_cast<std::size_t>(row)]);
}

// Columns count the listing's bytes, yet callers index this string with them, so suite_text() has
// to give one QChar for a byte.
QString ListingView::row_text(qsizetype row) const { return suite_text(row_bytes(row)); }

QString ListingView::shown_text() const {
  std::string out;
  if (listing_ != nullptr) {
    std::size_t size = 0;
    for (const std::uint32_t line : shown_) size += listing_->lines[line].length + 1;
    out.reserve(size);
    for (const std::uint32_t line : shown_) {
      out += actions::line_text(*listing_, line);
      out += '\n';
    }
  }
  return suite_text(out);
}

qsizetype ListingView::offset_of(Place place) const {
  place = clamp(place);
  return row_start_[static_cast<std::size_t>(place.row)] + place.column;
}

// With row starts 0, 4, 5, 11 and the closing 12, offset 7 finds 11 as the first greater start and
// so lands in row 2, column 2. Offset 3 is row 0, column 3, the end of that line. The closing
// entry is left out of the search because no row begins there.
ListingView::Place ListingView::place_of(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, character_count());
  // The last row that starts at or before the offset.
  const auto after = std::upper_bound(row_start_.begin(), row_start_.end() - 1, offset);
  const qsizetype row = (after - row_start_.begin()) - 1;
  return clamp(Place{row, offset - row_start_[static_cast<std::size_t>(row)]});
}

// The offsets may come in either order. A line end is added for each row left behind: with rows
// "abc", "" and "fghij", offsets 2 to 5 give "c" and two line ends.
QString ListingView::text_between(qsizetype from, qsizetype to) const {
  const Place a = place_of(std::min(from, to));
  const Place b = place_of(std::max(from, to));
  std::string out;
  for (qsizetype row = a.row; row <= b.row; ++row) {
    const std::string_view bytes = row_bytes(row);
    const auto first = static_cast<std::size_t>(row == a.row ? a.column : 0);
    const std::size_t last = row == b.row ? static_cast<std::size_t>(b.column) : bytes.size();
    if (last > first) out += bytes.substr(first, last - first);
    if (row < b.row) out += '\n';
  }
  return suite_text(out);
}

QString ListingView::selected_text() const { return text_between(offset_of(anchor_), offset_of(caret_)); }

// The row is settled first because the column's limit is that row's length. A column equal to the
// length is allowed: it is the place after the last character.
ListingView::Place ListingView::clamp(Place place) const {
  place.row = std::clamp<qsizetype>(place.row, 0, row_count() - 1);
  place.column = std::clamp<qsizetype>(place.column, 0, row_length(place.row));
  return place;
}

// Stores both ends before announcing and signalling, since those who are told may read the new
// state. It doesn't scroll; a caller that wants the caret in view calls ensure_visible()
// afterwards.
void ListingView::set_selection(Place anchor, Place caret) {
  const Place caret_before = caret_;
  const Place anchor_before = anchor_;
  anchor_ = clamp(anchor);
  caret_ = clamp(caret);
  goal_column_ = caret_.column;
  viewport()->update();
  announce(caret_before, anchor_before);
  if (caret_.row != caret_before.row) emit caretRowChanged(caret_.row);
}

void ListingView::select_all() { set_selection(Place{}, end_place()); }

// Without a selection the clipboard keeps what it has.
void ListingView::copy() const {
  if (has_selection()) QApplication::clipboard()->setText(selected_text());
}

// Unlike set_selection() this leaves goal_column_ alone, so that the key handler can keep it over
// moves up and down.
void ListingView::move_caret(Place to, bool keep_anchor) {
  const Place caret_before = caret_;
  const Place anchor_before = anchor_;
  caret_ = clamp(to);
  if (!keep_anchor) anchor_ = caret_;
  viewport()->update();
  announce(caret_before, anchor_before);
  if (caret_.row != caret_before.row) emit caretRowChanged(caret_.row);
}

void ListingView::announce(Place caret_before, Place anchor_before) {
  // Nothing listens unless assistive technology is active; the line texts cost a little.
  if (!listing_announcements_wanted()) return;
  // A selection that was just dropped counts too, so its end is announced, as a range whose two
  // offsets are equal.
  const bool had_selection = anchor_before != caret_before;
  if ((has_selection() || had_selection) && (anchor_ != anchor_before || caret_ != caret_before)) {
    const qsizetype a = offset_of(anchor_);
    const qsizetype c = offset_of(caret_);
    QAccessibleTextSelectionEvent selection(this, static_cast<int>(std::min(a, c)), static_cast<int>(std::max(a, c)));
    announce_listing(selection);
  }
  // A change of the anchor alone stops here: the caret has nothing to report.
  if (caret_ == caret_before) return;
  QAccessibleTextCursorEvent moved(this, static_cast<int>(offset_of(caret_)));
  announce_listing(moved);
  // A new line is read out whole: its text is the view's value.
  if (caret_.row != caret_before.row) {
    QAccessibleValueChangeEvent line(this, row_text(caret_.row));
    announce_listing(line);
  }
}

qsizetype ListingView::first_visible_row() const { return verticalScrollBar()->value(); }

// Whole rows, rounded down, but at least one so that paging still moves in a tiny viewport. With
// 200 pixels below the margin and rows of 16, it is 12.
qsizetype ListingView::visible_rows() const { return std::max(1, (viewport()->height() - kMargin) / line_height_); }

// Scrolls by the least that shows the place. With 12 rows in view from row 10, row 25 sets the bar
// to 25 - 12 + 1 = 14 and becomes the bottom row. Sideways it works in pixels, with the margins
// added to the cell's right edge.
void ListingView::ensure_visible(Place place) {
  place = clamp(place);
  QScrollBar* v = verticalScrollBar();
  if (place.row < v->value()) {
    v->setValue(static_cast<int>(place.row));
  } else if (place.row >= v->value() + visible_rows()) {
    v->setValue(static_cast<int>(place.row - visible_rows() + 1));
  }
  QScrollBar* h = horizontalScrollBar();
  const int left = static_cast<int>(std::floor(static_cast<qreal>(place.column) * char_width_));
  const int right = static_cast<int>(std::ceil(static_cast<qreal>(place.column + 1) * char_width_)) + 2 * kMargin;
  const int room = viewport()->width();
  if (left < h->value()) {
    h->setValue(left);
  } else if (right > h->value() + room) {
    h->setValue(right - room);
  }
}

void ListingView::scroll_row_to_top(qsizetype row) { verticalScrollBar()->setValue(static_cast<int>(row)); }

// With 12 rows in view, row 100 puts row 94 at the top. Near the end of the listing the bar's
// range stops it earlier.
void ListingView::center_row(qsizetype row) {
  verticalScrollBar()->setValue(static_cast<int>(std::max<qsizetype>(0, row - visible_rows() / 2)));
}

void ListingView::set_marked(std::string needle, bool ignore_case) {
  if (needle == needle_ && ignore_case == ignore_case_) return;
  needle_ = std::move(needle);
  ignore_case_ = ignore_case;
  viewport()->update();
}

// Looks at one row more than fits whole, for the one cut off at the bottom edge. A match is as
// long as the needle, so only its start has to be searched for.
std::vector<ListingView::Span> ListingView::visible_marks() const {
  std::vector<Span> marks;
  if (needle_.empty()) return marks;
  const qsizetype top = first_visible_row();
  const qsizetype stop = std::min(row_count(), top + visible_rows() + 1);
  for (qsizetype row = top; row < stop; ++row)
    for (const std::size_t at : actions::line_matches(row_bytes(row), needle_, ignore_case_))
      marks.push_back(Span{row, static_cast<qsizetype>(at), static_cast<qsizetype>(needle_.size())});
  return marks;
}

qreal ListingView::column_x(qsizetype column) const {
  return kMargin + static_cast<qreal>(column) * char_width_ - horizontalScrollBar()->value();
}

int ListingView::row_y(qsizetype row) const {
  return kMargin + static_cast<int>(row - first_visible_row()) * line_height_;
}

QRect ListingView::cell_rect(Place place) const {
  place = clamp(place);
  const qreal x = column_x(place.column);
  return QRect(static_cast<int>(std::floor(x)), row_y(place.row), static_cast<int>(std::ceil(char_width_)),
               line_height_);
}

// Adds the frame on both sides but no room for a vertical scroll bar.
int ListingView::width_for_columns(qsizetype columns) const { return 2 * frameWidth() + content_width(columns); }

int ListingView::content_width(qsizetype columns) const {
  // One pixel more for the caret after the last character; a line of millions of
  // characters is cut where a scroll bar's range ends.
  const qreal wanted = std::ceil(static_cast<qreal>(columns) * char_width_) + 2 * kMargin + 1;
  return static_cast<int>(std::min<qreal>(wanted, std::numeric_limits<int>::max() / 2));
}

// The width of "0" stands for that of any character, so the grid holds only in a fixed font.
// Height and width are at least 1 because other methods divide by them. The scroll ranges depend
// on both and come after.
void ListingView::update_font_metrics() {
  const QFontMetricsF metrics(font());
  line_height_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  char_width_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  update_scroll_ranges();
  viewport()->update();
}

// The range ends where the last page is full: 100 rows at 12 a page end at 88, showing rows 88 to
// 99. It has to run again whenever the rows, the metrics or the viewport's size change.
void ListingView::update_scroll_ranges() {
  QScrollBar* v = verticalScrollBar();
  const int page = static_cast<int>(visible_rows());
  v->setRange(0, static_cast<int>(std::max<qsizetype>(0, row_count() - page)));
  v->setPageStep(page);
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, content_width(longest_) - viewport()->width()));
  h->setPageStep(std::max(1, viewport()->width()));
  h->setSingleStep(static_cast<int>(std::ceil(char_width_)));
}

ListingView::Place ListingView::place_at(QPoint point) const {
  const qsizetype top = first_visible_row();
  const int y = point.y() - kMargin;
  // Dividing a small negative y would round to 0. The explicit -1 gives the row above the top one,
  // which is what lets a drag scroll upwards.
  const qsizetype row = top + (y < 0 ? -1 : y / line_height_);
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  // Takes the nearest gap between characters: in cells of 8 pixels, x = 11 gives column 1 and x =
  // 13 gives column 2.
  const auto column = x < 0 ? qsizetype{0} : static_cast<qsizetype>(std::floor(x / char_width_ + 0.5));
  return clamp(Place{row, column});
}

void ListingView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  painter.fillRect(viewport()->rect(), colours.color(QPalette::Base));
  painter.setFont(font());
  const int scrolled = horizontalScrollBar()->value();
  // Only the columns in view are drawn, so a line of any length costs a screen's width.
  const auto first_column = static_cast<qsizetype>(std::max(0, scrolled - kMargin) / char_width_);
  // Two more than fit, for the cells cut by the left and right edges.
  const auto columns = static_cast<qsizetype>(viewport()->width() / char_width_) + 2;
  auto cells = [this](qsizetype row, qsizetype column, qsizetype count) {
    const qreal x = column_x(column);
    return QRectF(x, row_y(row), static_cast<qreal>(count) * char_width_, line_height_);
  };
  const qsizetype top = first_visible_row();
  const qsizetype stop = std::min(row_count(), top + viewport()->height() / line_height_ + 2);
  const Place from = std::min(anchor_, caret_);
  const Place to = std::max(anchor_, caret_);
  const QColor mark_colour(255, 230, 120);

  // The order of painting is the layering: band, marks, text, selection, caret. Band and marks
  // have to come before the text or they would cover it.
  for (qsizetype row = top; row < stop; ++row) {
    const std::string_view bytes = row_bytes(row);
    if (caret_row_banded_ && row == caret_.row)
      painter.fillRect(QRect(0, row_y(row), viewport()->width(), line_height_), band_colour(colours));
    if (!needle_.empty()) {
      for (const std::size_t at : actions::line_matches(bytes, needle_, ignore_case_))
        painter.fillRect(cells(row, static_cast<qsizetype>(at), static_cast<qsizetype>(needle_.size())), mark_colour);
    }
    // substr() throws when it starts past the end, as it would for a short row scrolled out to the
    // left; the min makes that an empty piece.
    const auto visible =
        bytes.substr(std::min(bytes.size(), static_cast<std::size_t>(first_column)), static_cast<std::size_t>(columns));
    QString text = suite_text(visible);
    // A control character (a tab or a stray byte in a text mark) is drawn as one dot in its
    // cell, so the columns stay on the grid; copying still gives the byte itself.
    for (QChar& c : text)
      if (c.category() == QChar::Other_Control) c = QChar(0x00B7);
    const QPointF base(column_x(first_column), row_y(row) + ascent_);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(base, text);

    // The selected stretch is filled and the same text drawn again from the same base, clipped to
    // it, so the characters keep their places and change only in colour.
    if (has_selection() && from.row <= row && row <= to.row) {
      const qsizetype c0 = row == from.row ? from.column : 0;
      // A selected line end shows as one selected blank, as in a text field.
      const qsizetype c1 = row == to.row ? to.column : static_cast<qsizetype>(bytes.size()) + 1;
      // A selection that ends at column 0 covers nothing of its last row.
      if (c1 > c0) {
        const QRectF selected = cells(row, c0, c1 - c0);
        painter.save();
        painter.setClipRect(selected);
        painter.fillRect(selected, colours.color(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.drawText(base, text);
        painter.restore();
      }
    }
    if (row == caret_.row && hasFocus())
      painter.fillRect(QRectF(column_x(caret_.column), row_y(row), 1, line_height_), colours.color(QPalette::Text));
  }
}

void ListingView::set_caret_row_banded(bool banded) {
  caret_row_banded_ = banded;
  viewport()->update();
}

// One quarter highlight and three quarters base: 0 mixed with 255 gives 765 / 4 = 191. The
// highlight is read from the Active group, so it doesn't change when the window becomes inactive.
QColor ListingView::band_colour(const QPalette& palette) {
  // The selection's colour, light enough that the text and a selection on it stay legible.
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  const QColor base = palette.color(QPalette::Base);
  const auto mix = [](int a, int b) { return (a + 3 * b) / 4; };
  return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                mix(highlight.blue(), base.blue()));
}

void ListingView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  update_scroll_ranges();
}

// Zoom, copy, select all and Ctrl with Up or Down return early. The other keys work out the next
// place, and the common end moves the caret there, with Shift keeping the anchor so that the
// selection grows or shrinks.
void ListingView::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) != 0) {
    // Ctrl+"=" too: "+" is Shift+"=" on many keyboards.
    switch (event->key()) {
      case Qt::Key_Plus:
      case Qt::Key_Equal:
        zoom_in();
        event->accept();
        return;
      case Qt::Key_Minus:
        zoom_out();
        event->accept();
        return;
      case Qt::Key_0:
        reset_zoom();
        event->accept();
        return;
      default:
        break;
    }
  }
  if (event->matches(QKeySequence::Copy)) {
    copy();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    select_all();
    event->accept();
    return;
  }
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  const Place from = std::min(anchor_, caret_);
  const Place to = std::max(anchor_, caret_);
  Place next = caret_;
  bool vertical = false;
  switch (event->key()) {
    case Qt::Key_Left:
      // Without Shift, Left on a selection goes to its start, and Right below to its end, instead
      // of moving on by a character.
      if (!shift && has_selection()) {
        next = from;
      } else if (next.column > 0) {
        --next.column;
      } else if (next.row > 0) {
        --next.row;
        next.column = row_length(next.row);
      }
      break;
    case Qt::Key_Right:
      if (!shift && has_selection()) {
        next = to;
      } else if (next.column < row_length(next.row)) {
        ++next.column;
      } else if (next.row + 1 < row_count()) {
        ++next.row;
        next.column = 0;
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int step = event->key() == Qt::Key_Up ? -1 : 1;
      if (control) {  // scrolls without moving the caret
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
        event->accept();
        return;
      }
      // This may leave the rows at either end; the clamp after the switch brings it back.
      next.row += step;
      vertical = true;
      break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const qsizetype page = event->key() == Qt::Key_PageUp ? -visible_rows() : visible_rows();
      // The view and the caret move by the same page, so the caret keeps its height in the
      // viewport as far as the range allows.
      verticalScrollBar()->setValue(static_cast<int>(verticalScrollBar()->value() + page));
      next.row += page;
      vertical = true;
      break;
    }
    case Qt::Key_Home:
      next = control ? Place{} : Place{next.row, 0};
      break;
    case Qt::Key_End:
      next = control ? end_place() : Place{next.row, row_length(next.row)};
      break;
    default:
      // Escape and every other key belong to the window (read-only: nothing is typed).
      event->ignore();
      return;
  }
  // From column 40, Down to a row of 10 characters stops at column 10, and Down again to a row of
  // 60 returns to 40, because vertical moves don't touch goal_column_.
  if (vertical) {
    next.row = std::clamp<qsizetype>(next.row, 0, row_count() - 1);
    next.column = std::min(goal_column_, row_length(next.row));
  }
  move_caret(next, shift);
  if (!vertical) goal_column_ = caret_.column;
  ensure_visible(caret_);
  event->accept();
}

void ListingView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // With Shift the anchor stays, so a click extends the selection up to the pointer.
  move_caret(place_at(event->position().toPoint()), (event->modifiers() & Qt::ShiftModifier) != 0);
  goal_column_ = caret_.column;
  event->accept();
}

void ListingView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) == 0) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  // Dragging past an edge scrolls a row (or a column) at a time.
  move_caret(place_at(event->position().toPoint()), true);
  goal_column_ = caret_.column;
  ensure_visible(caret_);
  event->accept();
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
  // As in other text on X11, a selection made with the mouse is offered for middle-click pasting.
  QClipboard* clipboard = QApplication::clipboard();
  // supportsSelection() is false on platforms without this second clipboard, and then nothing is
  // offered.
  if (event->button() == Qt::LeftButton && has_selection() && clipboard->supportsSelection())
    clipboard->setText(selected_text(), QClipboard::Selection);
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A word: the run of letters and digits under the pointer.
  const Place at = place_at(event->position().toPoint());
  const QString text = row_text(at.row);
  auto word = [&](qsizetype i) { return i >= 0 && i < text.size() && text[i].isLetterOrNumber(); };
  // Grows both ways from the gap nearest the pointer: in "ab cd" column 4 gives 3 to 5, and column
  // 2 gives 0 to 2. With no letter or digit on either side the selection is empty.
  qsizetype first = at.column;
  qsizetype last = at.column;
  while (word(first - 1)) --first;
  while (word(last)) ++last;
  set_selection(Place{at.row, first}, Place{at.row, last});
  event->accept();
}

void ListingView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy_action = menu.addAction(QStringLiteral("Copy"), this, [this] { copy(); });
  // Shows the key beside the entry; the key press itself is handled in keyPressEvent(), as these
  // actions last only as long as the menu.
  copy_action->setShortcut(QKeySequence::Copy);
  copy_action->setEnabled(has_selection());
  QAction* all = menu.addAction(QStringLiteral("Select All"), this, [this] { select_all(); });
  all->setShortcut(QKeySequence::SelectAll);
  menu.exec(event->globalPos());
}

// The caret is drawn only while the view has the focus, so gaining the focus needs a repaint, as
// does losing it.
void ListingView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void ListingView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Both a font from outside and the one set by apply_zoom() arrive here. The first can bring on the
// second as a nested call, and the metrics are renewed in either case.
void ListingView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  if (!zooming_) {
    // A font set from outside is the new set size; the run's zoom applies to it.
    set_font_ = font();
    apply_zoom();
  }
  update_font_metrics();
}

void ListingView::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // A notch is one step; a touchpad's small turns add up to one.
  wheel_zoom_ += event->angleDelta().y();
  // Three turns of 50 add up to 150: one step in, with 30 kept for the next event. Turning back
  // first uses up that rest.
  for (; wheel_zoom_ >= 120; wheel_zoom_ -= 120) zoom_in();
  for (; wheel_zoom_ <= -120; wheel_zoom_ += 120) zoom_out();
  event->accept();
}

}  // namespace pravex::gui
