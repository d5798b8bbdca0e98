#pragma once
// What assistive technology reads of a chart window: the plot as a read-only text holding
// the chart's title, its figures, how to read it and the values under the keyboard cursor,
// and the read-out line as a text of those values alone, its name the values too.  Both
// have the text interface (characters, words, lines, the whole), so a screen reader reads
// them as it reads a text field, not as a description only some readers speak.
//
//   install_chart_accessibility();          // once; every ChartWindow's constructor calls it
//   QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chart.plot());
//   a->textInterface()->text(0, a->textInterface()->characterCount());

#include <QAccessibleWidget>
#include <QLabel>
#include <functional>

namespace pravex::gui::charts {

// The read-out line under a chart: a label of its own kind, so that it gets its own
// accessible interface.
class ReadoutLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
};

// A widget read as a read-only text: `text` gives it as it is now.
class TextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  TextAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> text,
                 std::function<QString()> name = {});

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  QString piece(int offset, QAccessible::TextBoundaryType boundaryType, int step, int* startOffset,
                int* endOffset) const;
  std::function<QString()> text_;
  std::function<QString()> name_;
};

// Registers the factory for chart plots and read-out lines (once a run).
void install_chart_accessibility();

}  // namespace pravex::gui::charts
