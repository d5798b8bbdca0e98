#include "gui/common/screen_fit.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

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
    top->resize(top->size() + missing);
    keep_on_screen(top);
  }
};

class KeepOnScreen : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!is_fitted_window(w) || (type == QEvent::Resize && !w->isVisible())) return false;
    if (const GeometryHold* hold = geometry_hold(w); hold != nullptr && hold->enabled()) return false;
    // From the event loop: while a window is being shown its frame is not yet settled (its
    // position can still read as its content's), and a move then would be a wrong one.
    QTimer::singleShot(0, w, [w] { keep_on_screen(w); });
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
