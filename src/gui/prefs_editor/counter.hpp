#pragma once
// A counter: an entry with up and down arrows that takes any typed text, so a wrong entry
// is met when the value is taken, with a message, instead of being silently refused.

#include <QAbstractSpinBox>

namespace pravex::gui {

class Counter : public QAbstractSpinBox {
  Q_OBJECT
 public:
  enum class Kind { integer, real, hex };
  explicit Counter(Kind kind, QWidget* parent = nullptr);

  QString text_value() const;
  void set_text_value(const QString& text);
  Kind kind() const { return kind_; }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  Kind kind_;
};

}  // namespace pravex::gui
