#include "gui/prefs_editor/notebook.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace pravex::gui {

namespace {

// A tab bar that asks for the switch instead of making it.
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
};

}  // namespace

Notebook::Notebook(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AskingTabBar(this);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setExpanding(false);
  bar->setAccessibleName(QStringLiteral("Preference pages"));
  bar->asked = [this](int i) { selectpage(names_.value(i)); };
  bar_ = bar;
  stack_ = new QStackedWidget(this);
  empty_ = new QWidget(stack_);
  stack_->addWidget(empty_);
  column->addWidget(bar_);
  column->addWidget(stack_, 1);
}

QWidget* Notebook::page(const QString& name) const {
  const int i = index(name);
  return i < 0 ? nullptr : stack_->widget(i + 1);
}

QWidget* Notebook::insert(const QString& name, int before) {
  if (names_.contains(name)) return nullptr;
  before = std::clamp(before, 0, static_cast<int>(names_.size()));
  auto* page = new QWidget(stack_);
  page->setObjectName(name);
  names_.insert(before, name);
  stack_->insertWidget(before + 1, page);
  {
    const QSignalBlocker quiet(bar_);
    bar_->insertTab(before, name);
  }
  if (current_ >= before) ++current_;
  if (createcmd) createcmd(name);
  if (current_ < 0) {
    current_ = before;
    show_current();
    if (raisecmd) raisecmd(name);
  }
  return page;
}

void Notebook::remove(const QString& name) {
  const int i = index(name);
  if (i < 0) return;
  QWidget* page = stack_->widget(i + 1);
  stack_->removeWidget(page);
  page->hide();
  // A page may go away from inside one of its own button handlers.
  page->deleteLater();
  names_.removeAt(i);
  {
    const QSignalBlocker quiet(bar_);
    bar_->removeTab(i);
  }
  if (current_ == i)
    current_ = -1;
  else if (current_ > i)
    --current_;
  show_current();
}

bool Notebook::selectpage(const QString& name) {
  const int i = index(name);
  if (i < 0 || i == current_) return i >= 0;
  if (current_ >= 0 && lowercmd && !lowercmd(names_.value(current_))) return false;
  current_ = i;
  show_current();
  if (raisecmd) raisecmd(name);
  return true;
}

void Notebook::show_current() {
  const QSignalBlocker quiet(bar_);
  if (current_ >= 0) {
    bar_->setCurrentIndex(current_);
    stack_->setCurrentIndex(current_ + 1);
  } else {
    stack_->setCurrentWidget(empty_);
  }
}

}  // namespace pravex::gui
