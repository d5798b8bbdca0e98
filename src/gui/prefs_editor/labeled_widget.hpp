#pragma once
// Widgets with a label on the left and one component beside it (the rows of the
// preferences form), the editor's text and boolean variables, and the label widget used
// for locked preferences.

#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace pravex::gui {

// A text held apart from any widget, watched by whoever shows it.
class TextVariable : public QObject {
  Q_OBJECT
 public:
  explicit TextVariable(QObject* parent = nullptr) : QObject(parent) {}
  const QString& get() const { return value_; }
  void set(const QString& value);

 signals:
  void changed(const QString& value);

 private:
  QString value_;
};

class LabeledWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LabeledWidget(const QString& label_text, QWidget* parent = nullptr);
  QLabel* label() const { return label_; }
  // The row beside the label that holds the components.
  QHBoxLayout* interior() const { return interior_; }

 protected:
  // On the first show every control beside the label takes the label's text as its
  // accessible name (its description when it already says something of its own), so a
  // screen reader says which preference a control edits.
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label_;
  bool named_ = false;
  QHBoxLayout* interior_;
};

// A labelled plain label (component "contents"), filling the width.
class LabelWidget : public LabeledWidget {
  Q_OBJECT
 public:
  explicit LabelWidget(const QString& label_text, QWidget* parent = nullptr);
  QLabel* contents() const { return contents_; }

 private:
  QLabel* contents_;
};

// Gives every label the width of the widest, so the components line up.
void alignlabels(const QList<LabeledWidget*>& widgets);

}  // namespace pravex::gui
