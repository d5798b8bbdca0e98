#pragma once
// Modal message dialogs: a titled window with an optional message and a row (or column)
// of buttons on a chosen side, one of them the default (Return chooses it unless another
// button has the focus).  run() shows
// the dialog, waits, and gives the index of the pressed button, or -1 when the window was
// closed without one.
//
// show_message() is the plain box with an OK button ("File contents", "Configuration
// Error", the start-up folder error).

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QLabel;

namespace pravex::gui {

enum class ButtonSide { bottom, right, left, top };

class MessageDialog : public QDialog {
  Q_OBJECT
 public:
  MessageDialog(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
                ButtonSide side = ButtonSide::bottom, int default_button = 0);

  // Shows modally and waits; the pressed button's index, -1 for the close box.
  int run();
  int chosen() const { return chosen_; }
  QString chosen_text() const;

  QPushButton* button(int index) const { return buttons_.value(index); }
  const QList<QPushButton*>& buttons() const { return buttons_; }
  QLabel* message_label() const { return label_; }
  // Whether Escape closes the dialog as its close box does (the default).  The main menu
  // says no: it is the tool's last step back, and a stray Escape must not end the tool.
  void set_escape_closes(bool closes) { escape_closes_ = closes; }

 protected:
  // Return presses the focused button, the default one otherwise (none: nothing).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QPushButton*> buttons_;
  QLabel* label_ = nullptr;
  int chosen_ = -1;
  int default_index_ = -1;
  bool escape_closes_ = true;
};

enum class MessageKind { information, warning, error };

// A modal box with one OK button; returns when it is dismissed.
void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text);

}  // namespace pravex::gui
