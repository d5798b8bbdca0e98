/*
 * Converts window geometry between text, a struct and live widgets, and fits windows to the font
 * and the screen. Text goes through parse_geometry into optional size and position parts, and
 * apply_geometry acts only on those present. For placing, frame_of finds or estimates the window
 * manager's frame, screen_room subtracts it from the screen's available area, and
 * font_scaled_area, keep_on_screen, place_on_screen and selection_geometry_text fit sizes into
 * what remains. When the room is invalid, each of these skips that limit.
 */
#include "gui/common/geometry.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/common/root_window.hpp"

namespace pravex::gui {

namespace {

// Reads an unsigned decimal number at `pos`; advances `pos`.
std::optional<int> read_number(QStringView text, qsizetype& pos) {
  // Only ASCII digits count, because isDigit() also accepts other scripts' digits, for which
  // subtracting '0' gives a wrong value. The limit is tested after each digit, so `value` cannot
  // overflow: 1000000 passes, 1000001 fails.
  const qsizetype start = pos;
  long long value = 0;
  while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
    value = value * 10 + (text[pos].unicode() - '0');
    if (value > 1000000) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return static_cast<int>(value);
}

// The sign follows a mandatory plus: "+25" gives 25, "+-5" gives -5, and "-5" or a bare "+" gives
// nothing.
std::optional<int> read_offset(QStringView text, qsizetype& pos) {
  if (pos >= text.size() || text[pos] != u'+') return std::nullopt;
  ++pos;
  bool negative = false;
  if (pos < text.size() && text[pos] == u'-') {
    negative = true;
    ++pos;
  }
  auto n = read_number(text, pos);
  if (!n) return std::nullopt;
  return negative ? -*n : *n;
}

}  // namespace

std::optional<WindowGeometry> parse_geometry(QStringView text) {
  text = text.trimmed();
  qsizetype pos = 0;
  if (pos < text.size() && text[pos] == u'=') ++pos;
  WindowGeometry g;
  if (pos < text.size() && text[pos].isDigit()) {
    auto w = read_number(text, pos);
    if (!w || pos >= text.size() || (text[pos] != u'x' && text[pos] != u'X')) return std::nullopt;
    ++pos;
    auto h = read_number(text, pos);
    if (!h || *w <= 0 || *h <= 0) return std::nullopt;
    g.has_size = true;
    g.width = *w;
    g.height = *h;
  }
  // Whatever is left must be both offsets, so "800x600+5" fails for want of the second. Text with
  // neither part, such as "=", fails at the final check.
  if (pos < text.size()) {
    auto x = read_offset(text, pos);
    if (!x) return std::nullopt;
    auto y = read_offset(text, pos);
    if (!y) return std::nullopt;
    g.has_position = true;
    g.x = *x;
    g.y = *y;
  }
  if (pos != text.size() || (!g.has_size && !g.has_position)) return std::nullopt;
  return g;
}

QString geometry_text(const WindowGeometry& g) {
  QString text;
  if (g.has_size) text += QString::asprintf("%dx%d", g.width, g.height);
  if (g.has_position) text += QString::asprintf("+%d+%d", g.x, g.y);
  return text;
}

// width() and height() leave the frame out while x() and y() include it, matching what resize()
// and move() take.
WindowGeometry current_geometry(const QWidget* window) {
  WindowGeometry g;
  g.has_size = g.has_position = true;
  g.width = window->width();
  g.height = window->height();
  g.x = window->x();
  g.y = window->y();
  return g;
}

QString current_geometry_text(const QWidget* window) { return geometry_text(current_geometry(window)); }

void apply_geometry(QWidget* window, const WindowGeometry& g) {
  if (g.has_size && window->size() != QSize(g.width, g.height)) window->resize(g.width, g.height);
  if (g.has_position && window->pos() != QPoint(g.x, g.y)) window->move(g.x, g.y);
}

bool apply_geometry(QWidget* window, QStringView text) {
  auto g = parse_geometry(text);
  if (!g) return false;
  apply_geometry(window, *g);
  return true;
}

bool matches_geometry(const QWidget* window, const WindowGeometry& g) {
  if (g.has_size && window->size() != QSize(g.width, g.height)) return false;
  if (g.has_position && window->pos() != QPoint(g.x, g.y)) return false;
  return true;
}

namespace {

// Title bar and borders a window manager may add, for a window not yet framed.
constexpr int kFrameAllowanceSide = 8;
constexpr int kFrameAllowanceTop = 40;

const QScreen* screen_of(const QWidget* widget) {
  if (widget != nullptr && widget->screen() != nullptr) return widget->screen();
  return QGuiApplication::primaryScreen();
}

// The frame a window manager put around a shown top-level window; null while unknown.
QMargins known_frame(const QWidget* window) {
  // A window without a native handle has no frame to measure; the null margins make frame_of look
  // further.
  if (window == nullptr || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return {};
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Left, top, right and bottom frame widths of a top-level window: its own once known, else
// those of another shown window of the tool (one window manager frames them alike), else
// room for a title bar and borders.
QMargins frame_of(const QWidget* window) {
  if (const QMargins own = known_frame(window); !own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || other->windowType() != Qt::Window) continue;
    if (const QMargins seen = known_frame(other); !seen.isNull()) return seen;
  }
  return {kFrameAllowanceSide, kFrameAllowanceTop, kFrameAllowanceSide, kFrameAllowanceSide};
}

}  // namespace

double font_scale(const QWidget* widget) {
  // QFontInfo gives points even for a font set in pixels, where QFont itself reports -1. At 12
  // points the scale is 12 / 9, so 10 points become 13.
  const QFontInfo info(widget != nullptr ? widget->font() : QApplication::font());
  return std::max(1.0, info.pointSizeF() / kReferencePointSize);
}

int font_scaled_points(const QWidget* widget, int points) {
  return static_cast<int>(std::lround(points * font_scale(widget)));
}

double font_pixel_scale(const QWidget* widget) {
  const QFontInfo info(widget != nullptr ? widget->font() : QApplication::font());
  const QScreen* screen = screen_of(widget);
  const double dpi = widget != nullptr   ? widget->logicalDpiY()
                     : screen != nullptr ? screen->logicalDotsPerInchY()
                                         : kReferenceDpi;
  // Points times dpi is proportional to the height in pixels: 9 points at 144 dpi give 1296 / 864
  // = 1.5, so 100 pixels become 150.
  return std::max(1.0, (info.pointSizeF() * dpi) / (kReferencePointSize * kReferenceDpi));
}

int font_scaled(const QWidget* widget, int pixels) {
  return static_cast<int>(std::lround(pixels * font_pixel_scale(widget)));
}

QRect screen_room(const QWidget* window) {
  const QScreen* screen = screen_of(window);
  if (screen == nullptr) return {};
  // Frame widths of 8, 40, 8 and 8 on a 1920x1080 area at the origin leave 1904x1032 at (8, 40).
  return screen->availableGeometry() - frame_of(window);
}

QSize font_scaled_area(const QWidget* widget, QSize pixels) {
  QSize scaled(font_scaled(widget, pixels.width()), font_scaled(widget, pixels.height()));
  const QRect room = screen_room(widget != nullptr ? widget->window() : nullptr);
  if (room.isValid()) scaled = scaled.boundedTo(room.size());
  return scaled;
}

void keep_on_screen(QWidget* window) {
  const QRect room = screen_room(window);
  if (!room.isValid()) return;
  const QMargins frame = frame_of(window);
  // The minimum size is applied last and so wins over the room. In the position below, the inner
  // max keeps clamp's upper bound from falling below its lower one and pins an oversized window to
  // the top left. With a room 1904 wide starting at 8, an 800-wide window may have x from 0 to
  // 1104.
  const QSize size = window->size().boundedTo(room.size()).expandedTo(window->minimumSize());
  if (size != window->size()) window->resize(size);
  // move() places the frame's corner; the content then lies `frame` further in.
  const QPoint at(std::clamp(window->x(), room.left() - frame.left(),
                             std::max(room.left(), room.right() + 1 - size.width()) - frame.left()),
                  std::clamp(window->y(), room.top() - frame.top(),
                             std::max(room.top(), room.bottom() + 1 - size.height()) - frame.top()));
  if (at != window->pos()) window->move(at);
}

void place_on_screen(QWidget* window, QSize wanted) {
  const QRect room = screen_room(window);
  if (!room.isValid()) {
    window->resize(wanted);
    return;
  }
  const QMargins frame = frame_of(window);
  const QSize size = wanted.boundedTo(room.size()).expandedTo(window->minimumSize());
  window->resize(size);
  // An 800x600 window in a 1904x1032 room is inset by 552 and 216; the max with 0 keeps an
  // oversized one at the room's top left.
  window->move(room.left() - frame.left() + std::max(0, (room.width() - size.width()) / 2),
               room.top() - frame.top() + std::max(0, (room.height() - size.height()) / 2));
}

QString selection_geometry_text(const QWidget* root, int top) {
  QSize area = font_scaled_area(root, QSize(root_maxw(root), root_maxh(root) - 90));
  // The window stands `top` below the screen's top: its height gives way by as much.
  const QRect room = screen_room(root != nullptr ? root->window() : nullptr);
  // At least 1 remains, since parse_geometry refuses a height of 0. A room 1032 high with `top` at
  // 25 allows 1007.
  if (room.isValid()) area.setHeight(std::max(1, std::min(area.height(), room.height() - top)));
  return QString::asprintf("%dx%d+0+%d", area.width(), area.height(), top);
}

}  // namespace pravex::gui
