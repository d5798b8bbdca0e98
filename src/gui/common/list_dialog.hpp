#pragma once
// The modal selection dialog of the tool: a scrolled single-selection list above a row of
// buttons.  Client selection, archive selection and recording selection all show their
// lines through it, each whole (the list scrolls sideways when one is wider than it).  The
// dialog records which button ended it (nothing when the window was closed) and which
// line was selected at that moment.

#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace pravex::gui {

// A list that asks for the width of a number of characters of its own font, so that the
// padded columns of the lines fit.
// Typing into the list jumps to the first line whose search key starts with what was
// typed (letters typed in quick succession add up, as in any list).
class CharWidthList : public QListWidget {
 public:
  using SearchKey = std::function<QString(const QString& line)>;

  explicit CharWidthList(int width_chars, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  int widthChars() const { return width_chars_; }

  // The part of a line that typing matches; none: the line from its start.
  void setSearchKey(SearchKey key) { search_key_ = std::move(key); }
  void keyboardSearch(const QString& search) override;

 protected:
  // Greyed lines (what could not be listed) cannot be chosen: a key that would land on one
  // stops on the nearest line that can, so that End or Page Down never leaves the
  // selection behind on a line far from where the user looks.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  int width_chars_;
  SearchKey search_key_;
  QString typed_;
  QElapsedTimer since_typed_;
};

// The line after its first word, without the blanks before it: the client code of a
// client line with a protocol column, the date text of a recording line.
QString after_first_word(const QString& line);

struct ListDialogButton {
  QString name;
  QString background;  // colour name or #rrggbb; empty keeps the style's colour
};

struct ListDialogSetup {
  QString title;
  std::vector<ListDialogButton> buttons;  // left to right
  std::optional<int> default_button;      // index of the button Return chooses; none: Return does nothing
  std::optional<QString> double_click;    // button name a double click on a line acts as
  int width_chars = 80;
  std::optional<QFont> font;  // the list's font; none keeps the toolkit's
  int list_margin = 10;       // pixels around the list
  QString geometry;           // where the dialog stands; empty leaves it to the toolkit
  bool freeze = true;         // put the dialog back whenever it is moved or resized
  // The first line starts selected (not only current), so that what the user sees
  // highlighted is what "OK" or Return takes.
  bool select_first = false;
  CharWidthList::SearchKey search_key;  // what typing matches; none: the line's start
  // Lines shown greyed after the others, which cannot be chosen: what was left out and why,
  // so that nothing vanishes from a list without a word.
  QStringList unavailable;
};

class ListDialog : public QDialog {
  Q_OBJECT

 public:
  ListDialog(QWidget* parent, const ListDialogSetup& setup, const QStringList& lines);

  // Selects `row` and scrolls it into view; a row outside the list selects nothing.
  void preselect(int row);

  // Shows the dialog modally and returns when it has ended.
  void activate();

  const QString& geometryText() const { return geometry_; }

  // The button that ended the dialog; nothing when the window was closed.
  const std::optional<QString>& endedWith() const { return ended_with_; }
  // The rows selected when the dialog ended (at most one).
  const std::vector<int>& selectedRows() const { return selected_rows_; }

  CharWidthList* list() const { return list_; }
  QPushButton* button(const QString& name) const;
  const std::vector<QPushButton*>& buttons() const { return buttons_; }

  // Records the button (nothing for a closed window) and the current selection, and ends
  // the modal wait.
  void finish(const std::optional<QString>& button);
  void reject() override { finish(std::nullopt); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CharWidthList* list_ = nullptr;
  std::vector<QPushButton*> buttons_;
  std::optional<int> default_button_;
  QString geometry_;
  std::optional<QString> ended_with_;
  std::vector<int> selected_rows_;
  bool finished_ = false;
};

}  // namespace pravex::gui
