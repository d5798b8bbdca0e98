#pragma once
// Keyboard-only driving of real windows, and the accessibility checks shared by the
// Keyboard… and Accessibility… suites.  Keys go to the widget that has the focus inside
// the window, as they do when a person types; nothing clicks.
//
//   test::press(dialog, Qt::Key_Tab);
//   ASSERT_TRUE(test::tab_to_button(dialog, "Cancel"));
//   test::press(dialog, Qt::Key_Return);
//   EXPECT_TRUE(test::unnamed_controls(dialog).isEmpty());
//   EXPECT_TRUE(test::tab_out_of_reading_order(dialog).isEmpty());

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace pravex::gui::test {

inline QWidget* focus_in(QWidget* window) {
  QWidget* focused = window->focusWidget();
  return focused != nullptr ? focused : window;
}

inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(focus_in(window), key, modifiers);
}

inline void type(QWidget* window, const QString& text) { QTest::keyClicks(focus_in(window), text); }

// Presses Tab until `wanted` says the focused widget is the one; false after a round
// that did not find it (the tab order misses it).
template <class Wanted>
bool tab_until(QWidget* window, Wanted wanted, int limit = 40) {
  for (int i = 0; i <= limit; ++i) {
    if (wanted(window->focusWidget())) return true;
    press(window, Qt::Key_Tab);
  }
  return false;
}

inline bool tab_to(QWidget* window, const QWidget* target) {
  return tab_until(window, [target](const QWidget* w) { return w == target; });
}

inline QString plain_text(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char('&'));
  return out;
}

inline bool tab_to_button(QWidget* window, const QString& text) {
  return tab_until(window, [&text](const QWidget* w) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    return button != nullptr && plain_text(button->text()) == text;
  });
}

inline QString accessible_text(QWidget* w, QAccessible::Text what) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface != nullptr ? iface->text(what) : QString();
}

// Every visible control of `window` a user can reach by Tab that a screen reader would
// announce without a name: "Class objectName" of each.
inline QStringList unnamed_controls(QWidget* window) {
  QStringList out;
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus) || w->window() != window) continue;
    if (accessible_text(w, QAccessible::Name).trimmed().isEmpty())
      out << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
  }
  return out;
}

// How many controls of `window` Tab can reach.
inline int tab_stops(QWidget* window) {
  int stops = 0;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == window) ++stops;
  return stops;
}

// Where Tab leaves the reading order of `window` (rows top to bottom, each row left to
// right), one line a step, pressing Tab from the first control as it is read: a control
// reached before one above it or to its left in the same row, a control Tab does not
// leave (a text field that takes the key), one Tab cannot reach.  Tab from the last
// control may come back to the first.
inline QStringList tab_out_of_reading_order(QWidget* window) {
  const auto box = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
  const auto describe = [](const QWidget* w) {
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = plain_text(b->text());
    if (text.isEmpty()) text = accessible_text(const_cast<QWidget*>(w), QAccessible::Name);
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
  };
  // Before in reading order: above it, or in the same row (the two overlap in height) and
  // to its left.
  const auto reads_before = [](const QRect& a, const QRect& b) {
    const bool same_row = a.top() < b.bottom() && b.top() < a.bottom();
    return same_row ? a.left() < b.left() : a.top() < b.top();
  };
  QList<QWidget*> stops;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        w->focusProxy() == nullptr)
      stops << w;
  QStringList wrong;
  if (stops.isEmpty()) return wrong;
  QWidget* first = stops.first();
  for (QWidget* w : stops)
    if (reads_before(box(w), box(first))) first = w;
  first->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QSet<QWidget*> reached{QApplication::focusWidget()};
  QWidget* before = QApplication::focusWidget();
  for (qsizetype i = 1; i < stops.size() && before != nullptr; ++i) {
    QTest::keyClick(before, Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == before) {
      wrong << QStringLiteral("Tab stays in ") + describe(before);
      break;
    }
    if (now == nullptr || reached.contains(now)) break;
    if (reads_before(box(now), box(before)))
      wrong << QStringLiteral("Tab goes from %1 back to %2").arg(describe(before), describe(now));
    reached.insert(now);
    before = now;
  }
  for (QWidget* w : stops)
    if (!reached.contains(w) && wrong.isEmpty()) wrong << QStringLiteral("Tab never reaches ") + describe(w);
  return wrong;
}

}  // namespace pravex::gui::test
