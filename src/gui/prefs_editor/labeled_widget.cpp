/*
 * Builds rows of a label with a layout beside it for controls, gives those controls accessible
 * names, and evens out label widths.
 */
#include "gui/prefs_editor/labeled_widget.hpp"

#include <QAccessible>
#include <QHBoxLayout>
#include <algorithm>

namespace pravex::gui {

// Emits even when the value is the same, so watchers that write back must compare first, or two
// linked variables would call each other without end.
void TextVariable::set(const QString& value) {
  value_ = value;
  emit changed(value_);
}

LabeledWidget::LabeledWidget(const QString& label_text, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(label_text, this);
  label_->setObjectName(QStringLiteral("label"));
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(label_);
  interior_ = new QHBoxLayout();
  interior_->setContentsMargins(0, 0, 0, 0);
  row->addLayout(interior_, 1);
}

void LabeledWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Naming waits for the first show because derived classes add their controls after the base
  // constructor has run.
  if (named_) return;
  named_ = true;
  const QString name = label_->text().trimmed();
  if (name.isEmpty()) return;
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == label_ || !(w->focusPolicy() & Qt::TabFocus)) continue;
    // A label has one buddy, so the first suitable control in this loop gets it.
    if (w->accessibleName().isEmpty() && label_->buddy() == nullptr) label_->setBuddy(w);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    const bool says_something = iface != nullptr && !iface->text(QAccessible::Name).trimmed().isEmpty();
    if (!says_something) {
      w->setAccessibleName(name);
    } else if (w->accessibleDescription().isEmpty()) {
      w->setAccessibleDescription(name);
    }
  }
}

LabelWidget::LabelWidget(const QString& label_text, QWidget* parent) : LabeledWidget(label_text, parent) {
  contents_ = new QLabel(this);
  contents_->setObjectName(QStringLiteral("contents"));
  interior()->addWidget(contents_, 1);
}

void alignlabels(const QList<LabeledWidget*>& widgets) {
  // The widest hint must be known before a width is fixed: hints of 40 and 65 make both labels 65
  // wide.
  int width = 0;
  for (auto* w : widgets) width = std::max(width, w->label()->sizeHint().width());
  for (auto* w : widgets) w->label()->setFixedWidth(width);
}

}  // namespace pravex::gui
