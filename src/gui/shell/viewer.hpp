#pragma once
// The listing viewer: a top-level window with the listing in read-only scrolled text in
// the fixed font and a "Done" button at the bottom.  show_viewer waits in a nested event
// loop until the window is closed ("Done" or the close box).

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <string_view>

namespace pravex::gui {

// Every line of the listing followed by one blank and a line end; the piece after the
// last line end is empty, so the text ends with a line holding a single blank.
QString viewer_text(std::string_view listing);

class ViewerWindow : public QWidget {
  Q_OBJECT
 public:
  ViewerWindow(QWidget* parent, std::string_view listing, const QString& title = QString());

  QPlainTextEdit* text() const { return text_; }
  QPushButton* done_button() const { return done_; }

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* text_;
  QPushButton* done_;
};

// Opens the viewer over `root` and returns once it is closed.
void show_viewer(QWidget* root, std::string_view listing, const QString& title = QString());

}  // namespace pravex::gui
