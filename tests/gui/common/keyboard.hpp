#pragma once
// Keyboard-only driving of real windows, and the accessibility checks shared by the
// Keyboard… and Accessibility… suites.  Keys go to the widget that has the focus inside
// the window, as they do when a person types; nothing clicks.
//
//   test::press(dialog, Qt::Key_Tab);
//   ASSERT_TRUE(test::tab_to_button(dialog, "Cancel"));
//   test::press(dialog, Qt::Key_Return);
//   EXPECT_TRUE(test::unnamed_controls(dialog).isEmpty());

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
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

}  // namespace pravex::gui::test
