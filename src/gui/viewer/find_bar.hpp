#pragma once
// The viewer's find bar: a field, "Previous" and "Next", the match count, and "Match
// case" (off: matches ignore case).  It only edits and reports; the viewer searches.
// One row where there is room; in a narrow pane (the review's listing) the buttons go
// under the field, so that the bar never holds a splitter back and the field keeps room
// for a search of a few words.

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace pravex::gui {

class FindBar : public QWidget {
  Q_OBJECT
 public:
  explicit FindBar(QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QCheckBox* match_case() const { return case_; }
  QPushButton* next_button() const { return next_; }
  QPushButton* previous_button() const { return previous_; }
  QLabel* count_label() const { return count_; }

  Qt::CaseSensitivity sensitivity() const { return case_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive; }
  // Shows the bar with the field focused and its text selected.
  void open();
  void set_count_text(const QString& text) { count_->setText(text); }
  // Whether the buttons stand on the field's row (else under it).
  bool one_row() const { return one_row_; }

 signals:
  void changed();  // the text or "Match case" changed
  void next();
  void previous();
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The width one row needs: the label, the field at its least and the buttons side by side.
  int one_row_width() const;
  void arrange();

  QVBoxLayout* rows_;
  QHBoxLayout* field_row_;
  QWidget* controls_;
  bool one_row_ = false;
  QLineEdit* field_;
  QCheckBox* case_;
  QPushButton* previous_;
  QPushButton* next_;
  QLabel* count_;
};

}  // namespace pravex::gui
