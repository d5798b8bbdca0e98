#include "gui/prefs_editor/notebook.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace pravex::gui {

namespace {

// A tab bar that asks for the switch instead of making it, by mouse and by keys.
class AskingTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  std::function<void(int)> asked;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const int at = tabAt(event->position().toPoint());
    if (at >= 0 && event->button() == Qt::LeftButton && asked) asked(at);
    event->accept();
  }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }
  void keyPressEvent(QKeyEvent* event) override {
    int to = -1;
    switch (event->key()) {
      case Qt::Key_Left:
        to = currentIndex() - 1;
        break;
      case Qt::Key_Right:
        to = currentIndex() + 1;
        break;
      case Qt::Key_Home:
        to = 0;
        break;
      case Qt::Key_End:
        to = count() - 1;
        break;
      default:
        QTabBar::keyPressEvent(event);
        return;
    }
    if (to >= 0 && to < count() && asked) asked(to);
    event->accept();
  }
};

// The first control of `page` that Tab would reach, in the focus chain's order.
QWidget* first_tab_stop(QWidget* page) {
  for (QWidget* w = page->nextInFocusChain(); w != nullptr && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w)) continue;
    if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page)) return w;
  }
  return nullptr;
}

}  // namespace

Notebook::Notebook(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AskingTabBar(this);
  bar->setFocusPolicy(Qt::StrongFocus);
  bar->setAccessibleName(QStringLiteral("Preference pages"));
  bar->setExpanding(false);
  bar->asked = [this](int i) { selectpage(i); };
  bar_ = bar;
  stack_ = new QStackedWidget(this);
  stack_->addWidget(new QWidget(stack_));  // shown while no page is current
  column->addWidget(bar_);
  column->addWidget(stack_, 1);

  const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                               {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                               {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& [key, by] : keys) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, direction = by] { step(direction); });
  }
}

QWidget* Notebook::page(int index) const {
  return index < 0 || index >= names_.size() ? nullptr : stack_->widget(index + 1);
}

QWidget* Notebook::add(const QString& name) {
  if (names_.contains(name)) return nullptr;
  auto* page = new QWidget(stack_);
  page->setObjectName(name);
  names_.append(name);
  stack_->addWidget(page);
  {
    const QSignalBlocker quiet(bar_);
    bar_->addTab(name);
  }
  // The tabs' height however small the notebook is made (it may be, inside a scroll area).
  bar_->setMinimumHeight(bar_->sizeHint().height());
  if (current_ < 0) {
    current_ = static_cast<int>(names_.size()) - 1;
    show_current();
    if (raised) raised(current_);
    focus_page();
  }
  return page;
}

bool Notebook::selectpage(int index) {
  if (index < 0 || index >= names_.size()) return false;
  if (index == current_) return true;
  if (current_ >= 0 && leaving && !leaving(current_)) return false;
  // Arrows on the tab bar walk the tabs: the focus stays there.  From anywhere else the
  // control that had it is gone with the page it was on.
  const bool on_tab_bar = bar_->hasFocus();
  current_ = index;
  show_current();
  if (raised) raised(index);
  if (!on_tab_bar) focus_page();
  return true;
}

void Notebook::focus_page() {
  // From the event loop: a form just built on a page that is up shows its controls only
  // then, and a control that is not shown takes no focus.
  QMetaObject::invokeMethod(
      this,
      [this] {
        QWidget* shown = page(current_);
        QWidget* first = shown ? first_tab_stop(shown) : nullptr;
        (first ? first : static_cast<QWidget*>(bar_))->setFocus(Qt::TabFocusReason);
      },
      Qt::QueuedConnection);
}

void Notebook::step(int by) {
  const int count = static_cast<int>(names_.size());
  if (count < 2) return;
  selectpage(((current_ < 0 ? 0 : current_) + by + count) % count);
}

void Notebook::show_current() {
  const QSignalBlocker quiet(bar_);
  bar_->setCurrentIndex(current_);
  stack_->setCurrentIndex(current_ + 1);
}

}  // namespace pravex::gui
