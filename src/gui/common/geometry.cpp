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

double font_scale(const QWidget* widget) {
  const QFontInfo info(widget != nullptr ? widget->font() : QApplication::font());
  return std::max(1.0, info.pointSizeF() / kReferencePointSize);
}

int font_scaled(const QWidget* widget, int pixels) {
  return static_cast<int>(std::lround(pixels * font_scale(widget)));
}

QSize font_scaled_area(const QWidget* widget, QSize pixels) {
  QSize scaled(font_scaled(widget, pixels.width()), font_scaled(widget, pixels.height()));
  const QScreen* screen = widget != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) scaled = scaled.boundedTo(screen->availableGeometry().size());
  return scaled.expandedTo(pixels);
}

void place_on_screen(QWidget* window, QSize wanted) {
  // Title bar and borders: not known before the window is first shown.
  constexpr int kFrameWidth = 16;
  constexpr int kFrameHeight = 48;
  const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window->resize(wanted);
    return;
  }
  const QRect room = screen->availableGeometry();
  const QSize size = wanted.boundedTo(QSize(room.width() - kFrameWidth, room.height() - kFrameHeight))
                         .expandedTo(window->minimumSize());
  window->resize(size);
  window->move(room.left() + std::max(0, (room.width() - size.width() - kFrameWidth) / 2),
               room.top() + std::max(0, (room.height() - size.height() - kFrameHeight) / 2));
}

QString selection_geometry_text(const QWidget* root, int top) {
  const QSize area = font_scaled_area(root, QSize(root_maxw(root), root_maxh(root) - 90));
  return QString::asprintf("%dx%d+0+%d", area.width(), area.height(), top);
}

}  // namespace pravex::gui
