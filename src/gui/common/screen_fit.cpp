#include "gui/common/screen_fit.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include "gui/common/fixed_geometry.hpp"
#include "gui/common/geometry.hpp"

namespace pravex::gui {

namespace {

constexpr const char* kBodyName = "pravex_scrolled_body";

bool is_fitted_window(const QWidget* w) {
  if (!w->isWindow()) return false;
  // Menus, tool tips and completers place themselves by the screen already.
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

class FittedScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const int f = 2 * frameWidth();
    const QSize content = widget() != nullptr ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QSize();
    return content + QSize(f, f);
  }

 protected:
  // The keys belong to the content and to the window (arrows move a chart's cursor, page
  // keys turn a review's page); the area scrolls by its bars and the wheel only.
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

  // Content whose least size grows after the window was shown (a page built when first
  // raised) is fitted to the view again, and the window grows for it as far as its screen
  // allows, as a window without a scroll area grows to its layout's new minimum.  A window
  // held at its geometry keeps it and scrolls.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool taken = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
      if (QLayout* layout = widget()->layout()) layout->activate();
      refit();
    }
    return taken;
  }

 private:
  void refit() {
    updateGeometry();
    setWidgetResizable(true);
    QWidget* top = window();
    if (top == nullptr || !top->isVisible()) return;
    if (const GeometryHold* hold = geometry_hold(top); hold != nullptr && hold->enabled()) return;
    const QSize least = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const QSize missing = (least - viewport()->size()).expandedTo(QSize(0, 0));
    if (missing == QSize(0, 0)) return;
    // Never past the screen, not even for a moment (a window manager may show that moment).
    QSize grown = top->size() + missing;
    if (const QRect room = screen_room(top); room.isValid()) grown = grown.boundedTo(room.size());
    grown = grown.expandedTo(top->size());
    if (grown == top->size()) return;
    top->resize(grown);
    keep_on_screen(top);
  }
};

// The frame around a top-level window as the window manager drew it (null before).
QMargins drawn_frame(const QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

constexpr const char* kFittedFrame = "pravex_fitted_frame";
constexpr int kFramingMs = 300;

void fit_later(QWidget* w, int ms) {
  QTimer::singleShot(ms, w, [w] {
    if (const GeometryHold* hold = geometry_hold(w); !w->isVisible() || (hold != nullptr && hold->enabled())) return;
    keep_on_screen(w);
    w->setProperty(kFittedFrame, QVariant::fromValue(drawn_frame(w)));
  });
}

class KeepOnScreen : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!is_fitted_window(w) || (type != QEvent::Show && !w->isVisible())) return false;
    if (const GeometryHold* hold = geometry_hold(w); hold != nullptr && hold->enabled()) return false;
    // A window moved by the user stays where it was put; a move that comes with a new
    // frame is the window manager framing the window, whose title bar can push it off.
    if (type == QEvent::Move && w->property(kFittedFrame).value<QMargins>() == drawn_frame(w)) return false;
    // From the event loop: while a window is being shown its frame is not yet settled (its
    // position can still read as its content's), and a move then would be a wrong one.
    // Once more when a window manager has had time to frame a newly shown window: it may
    // add its title bar above the place asked for without moving the window's content.
    fit_later(w, 0);
    if (type == QEvent::Show) fit_later(w, kFramingMs);
    return false;
  }
};

}  // namespace

void install_keep_on_screen(QApplication& app) {
  static constexpr const char* kName = "keep_on_screen";
  if (app.findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* filter = new KeepOnScreen(&app);
  filter->setObjectName(QString::fromLatin1(kName));
  app.installEventFilter(filter);
}

QScrollArea* fitted_scroll_area(QWidget* content, QWidget* parent) {
  auto* area = new FittedScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setWidget(content);
  return area;
}

QWidget* scrolled_body(QWidget* window) {
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  QScrollArea* area = fitted_scroll_area(body, window);
  area->setObjectName(QString::fromLatin1(kBodyName));
  // A screen reader names the part by the window it fills.
  area->setAccessibleName(window->windowTitle().isEmpty() ? QStringLiteral("Window content") : window->windowTitle());
  outer->addWidget(area);
  return body;
}

QScrollArea* body_scroll_area(QWidget* window) {
  return window != nullptr ? window->findChild<QScrollArea*>(QString::fromLatin1(kBodyName), Qt::FindDirectChildrenOnly)
                           : nullptr;
}

}  // namespace pravex::gui
