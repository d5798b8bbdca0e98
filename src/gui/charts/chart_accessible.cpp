/*
 * Presents chart plots and read-out lines to assistive technology as read-only text. Qt calls the
 * installed factory for an object, and the factory picks a TextAccessible by class name. Its
 * callbacks fetch the text anew at each query, so a changed chart is read as it stands, and
 * offsets from an earlier query may no longer fit. The queries before, at and after an offset
 * share one lookup, which cuts the text into pieces and steps from the piece holding the offset.
 */
#include "gui/charts/chart_accessible.hpp"

#include <qcustomplot.h>

#include <QTextBoundaryFinder>
#include <utility>
#include <vector>

#include "gui/charts/chart_window.hpp"

namespace pravex::gui::charts {

namespace {

// A piece of the text: [first, last) as offsets.
using Piece = std::pair<qsizetype, qsizetype>;

// The whole text cut into pieces of the kind; every offset lies in one piece.
std::vector<Piece> pieces_of(const QString& text, QAccessible::TextBoundaryType kind) {
  std::vector<Piece> pieces;
  switch (kind) {
    case QAccessible::CharBoundary:
      for (qsizetype i = 0; i < text.size(); ++i) pieces.emplace_back(i, i + 1);
      break;
    case QAccessible::WordBoundary: {
      QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
      qsizetype from = 0;
      // Each boundary ends a piece, so the gaps between words are pieces too: "a b" gives three.
      // The finder returns -1 when no boundary is left, which ends the loop.
      while (words.toNextBoundary() > 0) {
        pieces.emplace_back(from, words.position());
        from = words.position();
      }
      if (from < text.size()) pieces.emplace_back(from, text.size());
      break;
    }
    case QAccessible::NoBoundary:
      if (!text.isEmpty()) pieces.emplace_back(0, text.size());
      break;
    default: {  // sentences, paragraphs and lines: each line with its line end
      qsizetype from = 0;
      while (from < text.size()) {
        // The line end belongs to the line before it: "ab\ncd" gives [0, 3) and [3, 5), and a
        // final line end adds no empty piece.
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype to = end < 0 ? text.size() : end + 1;
        pieces.emplace_back(from, to);
        from = to;
      }
      break;
    }
  }
  return pieces;
}

// Qt asks with the object's class name and then with those of its base classes, so the name
// matched is a class the object really has and the static_casts hold. Returning null lets Qt go on
// to other factories and base classes.
QAccessibleInterface* chart_factory(const QString& classname, QObject* object) {
  if (classname == QLatin1String(ReadoutLabel::staticMetaObject.className())) {
    auto* label = static_cast<ReadoutLabel*>(object);
    return new TextAccessible(label, QAccessible::StaticText, [label] { return label->text(); });
  }
  if (classname == QLatin1String(QCustomPlot::staticMetaObject.className())) {
    auto* plot = static_cast<QCustomPlot*>(object);
    auto* chart = qobject_cast<ChartWindow*>(plot->window());
    // A plot outside a ChartWindow has no chart text to give and is left to the interface Qt finds
    // otherwise.
    if (chart == nullptr) return nullptr;
    return new TextAccessible(
        plot, QAccessible::Chart, [chart] { return chart->accessible_text(); },
        [plot] { return plot->accessibleName(); });
  }
  return nullptr;
}

}  // namespace

void install_chart_accessibility() {
  // A static local is initialized once, even with several threads, so repeated calls register the
  // factory a single time.
  static const bool installed = [] {
    QAccessible::installFactory(chart_factory);
    return true;
  }();
  (void)installed;
}

TextAccessible::TextAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> text,
                               std::function<QString()> name)
    : QAccessibleWidget(widget, role), text_(std::move(text)), name_(std::move(name)) {}

void* TextAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast is needed because the result travels as void*: with two base classes, the text
  // interface does not lie at the address of the object itself. Without this branch, callers of
  // textInterface() would get null.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.readOnly = true;
  s.multiLine = text_().contains(QLatin1Char('\n'));
  s.selectableText = true;
  s.editable = false;
  return s;
}

QString TextAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return text_();
  if (kind == QAccessible::Name) {
    // Without a name callback the text serves as the name too, as for the read-out line. An empty
    // result falls through to the widget's own name.
    const QString name = name_ ? name_() : text_();
    if (!name.isEmpty()) return name;
  }
  return QAccessibleWidget::text(kind);
}

void TextAccessible::selection(int, int* startOffset, int* endOffset) const { *startOffset = *endOffset = 0; }

QString TextAccessible::text(int startOffset, int endOffset) const {
  const QString all = text_();
  // A start at the very end is valid and gives an empty string; an end beyond the text is cut off
  // by mid.
  if (startOffset < 0 || endOffset < startOffset || startOffset > all.size()) return {};
  return all.mid(startOffset, endOffset - startOffset);
}

// Finds the piece holding offset and moves by step: -1 before, 0 at, 1 after. For "ab\ncd" by
// lines, offset 3 lies in [3, 5), so -1 gives "ab\n" and 1 gives nothing. When there is no such
// piece, both offsets stay -1.
QString TextAccessible::piece(int offset, QAccessible::TextBoundaryType boundaryType, int step, int* startOffset,
                              int* endOffset) const {
  const QString all = text_();
  *startOffset = *endOffset = -1;
  if (offset < 0 || offset > all.size()) return {};
  const std::vector<Piece> pieces = pieces_of(all, boundaryType);
  qsizetype index = 0;
  // An offset on a boundary belongs to the piece that starts there, since the end of a piece is
  // exclusive.
  while (index < static_cast<qsizetype>(pieces.size()) && pieces[static_cast<std::size_t>(index)].second <= offset)
    ++index;
  // At the very end of the text: the place after the last piece.
  if (step == 0 && index == static_cast<qsizetype>(pieces.size())) {
    *startOffset = *endOffset = offset;
    return {};
  }
  // At the end of the text, index stands one past the last piece, so a step of -1 lands on the
  // last piece.
  index += step;
  if (index < 0 || index >= static_cast<qsizetype>(pieces.size())) return {};
  const Piece& found = pieces[static_cast<std::size_t>(index)];
  *startOffset = static_cast<int>(found.first);
  *endOffset = static_cast<int>(found.second);
  return all.mid(found.first, found.second - found.first);
}

QString TextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
  return piece(offset, boundaryType, -1, startOffset, endOffset);
}

QString TextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
  return piece(offset, boundaryType, 1, startOffset, endOffset);
}

QString TextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const {
  return piece(offset, boundaryType, 0, startOffset, endOffset);
}

// Counts UTF-16 units, as the offsets do.
int TextAccessible::characterCount() const { return static_cast<int>(text_().size()); }

// The text is not laid out character by character on the screen: every character is told
// to lie on the whole widget.
QRect TextAccessible::characterRect(int) const { return rect(); }

// With no layout of characters to search, a point inside the widget maps to the start of the text
// and one outside to -1.
int TextAccessible::offsetAtPoint(const QPoint& point) const { return rect().contains(point) ? 0 : -1; }

// Reports the whole text as a single run without attributes, so a reader has no further runs to
// look for.
QString TextAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

}  // namespace pravex::gui::charts
