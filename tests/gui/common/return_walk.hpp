#pragma once
// Return on every push and tool button of a window (check boxes and radio buttons leave
// Return to the window's default button), one button at a time, as a person who tabs to it
// and presses Return: the button is focused, the key goes to it, and exactly that button's
// clicked() must fire while the window stays up and no other window opens.  The buttons'
// own reactions are cut off first (their clicked() connections are dropped), so a walk can
// press "Cancel" and "Delete" alike; a button's menu is closed as soon as it opens.
//
//   EXPECT_TRUE(test::return_walk(window).isEmpty());

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <map>

namespace pravex::gui::test {

inline QString button_name(const QAbstractButton* b) {
  QString text = b->text();
  text.remove(QLatin1Char('&'));
  if (text.isEmpty()) text = b->accessibleName();
  if (text.isEmpty()) text = b->objectName();
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(b->metaObject()->className()), text);
}

inline QSet<QWidget*> shown_windows() {
  QSet<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}

// What went wrong, one line a button; the number of buttons pressed in `pressed` (a
// window without buttons has none to walk).
inline QStringList return_walk(QWidget* window, int* pressed = nullptr) {
  QStringList wrong;
  std::map<const QAbstractButton*, int> clicks;
  const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
  for (QAbstractButton* b : buttons) {
    QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(b, &QAbstractButton::clicked, b, [&clicks, b] { ++clicks[b]; });
  }
  int walked = 0;
  for (QAbstractButton* b : buttons) {
    if (b->window() != window || !b->isVisibleTo(window) || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus))
      continue;
    if (qobject_cast<QPushButton*>(b) == nullptr && qobject_cast<QToolButton*>(b) == nullptr) continue;
    const QSet<QWidget*> before = shown_windows();
    clicks.clear();
    // A button's menu, once closed, may leave the window inactive: the keys come back to it.
    if (!window->isActiveWindow()) {
      window->activateWindow();
      (void)QTest::qWaitForWindowActive(window, 1000);
    }
    b->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!b->hasFocus()) {
      wrong << button_name(b) + QStringLiteral(" takes no focus");
      continue;
    }
    auto* push = qobject_cast<QPushButton*>(b);
    if (push != nullptr && push->menu() != nullptr) {
      QTimer::singleShot(0, push->menu(), [menu = push->menu()] { menu->close(); });
    }
    QTest::keyClick(b, Qt::Key_Return);
    QApplication::processEvents();
    ++walked;
    if (clicks[b] != 1) wrong << button_name(b) + QStringLiteral(" clicked %1 times").arg(clicks[b]);
    for (const auto& [other, n] : clicks)
      if (other != b && n > 0) wrong << button_name(b) + QStringLiteral(": Return also pressed ") + button_name(other);
    if (!window->isVisible()) {
      wrong << button_name(b) + QStringLiteral(": Return closed the window");
      break;
    }
    for (QWidget* w : shown_windows())
      if (!before.contains(w)) {
        wrong << button_name(b) + QStringLiteral(": Return opened \"%1\"").arg(w->windowTitle());
        w->close();
      }
  }
  if (pressed != nullptr) *pressed = walked;
  return wrong;
}

}  // namespace pravex::gui::test
