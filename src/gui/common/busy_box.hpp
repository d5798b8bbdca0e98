#pragma once
// A window that covers the window it is opened over while slow work runs on the one UI
// thread: title "Busy...", the same size and place as that window, the text in Helvetica
// 32 pt with 100 px padding, and a status line at the bottom for progress.  It is drawn
// before the constructor returns and takes all input (application-modal) until the caller
// destroys it.
//
//   BusyBox busy(root, QString::asprintf("Busy examining %s files...", "raw"));
//   busy.set_status("12 of 80");   // drawn at once

#include <QLabel>
#include <QMargins>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace pravex::gui {

class BusyBox : public QWidget {
  Q_OBJECT
 public:
  BusyBox(QWidget* over, const QString& text);
  ~BusyBox() override;

  // Writes progress into the status line and draws it now.
  void set_status(const QString& text);
  QLabel* status_line() const { return status_; }
  QLabel* message() const { return message_; }
  QMargins padding() const { return padding_->contentsMargins(); }

 private:
  QLabel* message_;
  QLabel* status_;
  QVBoxLayout* padding_ = nullptr;
};

}  // namespace pravex::gui
