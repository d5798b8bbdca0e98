#pragma once
// Answers the message box a window mode shows when it cannot start (see start_failure.hpp):
// keeps the box's text and presses its OK button, as the user does.
//
//   pravex::test::FailureBox box(QStringLiteral("Review EEG"));
//   EXPECT_EQ(run_review(...), 1);
//   EXPECT_TRUE(box.text().contains("r.RAW"));

#include <QMessageBox>
#include <QString>
#include <memory>

#include "gui/common/ui_script.hpp"

namespace pravex::test {

// (In pravex::test, beside the other test support, so that it shadows nothing in the GUI's
// test namespace.)
class FailureBox {
 public:
  explicit FailureBox(const QString& title) : script_(std::make_unique<gui::UiScript>(10000)) {
    script_->on_window(title, [this](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) text_ = box->text();
      gui::click_button(w, QStringLiteral("OK"));
    });
    script_->start();
  }
  bool shown() const { return script_->finished(); }
  const QString& text() const { return text_; }

 private:
  std::unique_ptr<gui::UiScript> script_;
  QString text_;
};

}  // namespace pravex::test
