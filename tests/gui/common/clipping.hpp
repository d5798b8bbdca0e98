#pragma once
// The clipping check of a shown window: every visible text-bearing control (labels,
// buttons, check and radio boxes, option menus, entry fields holding text, tabs) is given
// the room its text needs and lies inside the part of the window that is seen, and the
// window is at least as large as its layout's minimum and lies, with its frame, inside the
// available area of its screen (buttons off the screen cannot be pressed).  Used at a large
// font, at a screen scale factor and at a large font DPI, where fixed pixel sizes show
// themselves.
//
//   QApplication::setFont(large);
//   window.show();
//   EXPECT_TRUE(test::clipped_controls(&window).isEmpty()) << test::clipped_controls(&window).join("\n").toStdString();

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>
#include <optional>

namespace pravex::gui::test {

namespace detail {

// QTabBar keeps the size a tab wants to itself.
struct TabBarAccess : QTabBar {
  using QTabBar::tabSizeHint;
};

inline QString size_text(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// "<what> needs WxH, has WxH" when `has` falls short of `need` in either direction.
inline std::optional<QString> short_of(QSize has, QSize need, const QString& what) {
  if (has.width() >= need.width() && has.height() >= need.height()) return std::nullopt;
  return QStringLiteral("%1 needs %2, has %3").arg(what, size_text(need), size_text(has));
}

inline QString name_of(const QWidget* w, const QString& text) {
  QString shown = text;
  shown.remove(QLatin1Char('&'));
  if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("...");
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), shown);
}

// The width a button's caption needs: the text without its mnemonic marks (one line per
// line break), and the icon when there is one.
inline QSize caption_size(const QAbstractButton* b) {
  const QFontMetrics fm(b->font());
  QString text = b->text();
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  QSize need = fm.size(Qt::TextShowMnemonic, text);
  if (!b->icon().isNull()) need.rwidth() += b->iconSize().width() + 4;
  return need;
}

// Room inside a button for its caption, as the style lays it out.
inline std::optional<QRect> caption_room(const QAbstractButton* b) {
  if (auto* push = qobject_cast<const QPushButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(push);
    opt.text = push->text();
    opt.icon = push->icon();
    opt.iconSize = push->iconSize();
    if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (push->menu() != nullptr) opt.features |= QStyleOptionButton::HasMenu;
    QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
    if (push->menu() != nullptr)
      room.setRight(room.right() - push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, push));
    return room;
  }
  const bool check = qobject_cast<const QCheckBox*>(b) != nullptr;
  const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
  if (!check && !radio) return std::nullopt;
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  return b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
}

inline std::optional<QString> button_clipped(const QAbstractButton* b) {
  if (b->text().isEmpty()) return std::nullopt;
  if (const auto room = caption_room(b)) return short_of(room->size(), caption_size(b), QStringLiteral("caption"));
  return short_of(b->size(), b->sizeHint(), QStringLiteral("button"));
}

inline std::optional<QString> label_clipped(const QLabel* l) {
  if (l->text().isEmpty()) return std::nullopt;
  // Code that cuts a text to its room marks the cut with an ellipsis.
  if (l->textFormat() != Qt::RichText && l->text().contains(QChar(0x2026))) return QStringLiteral("text is elided");
  if (l->wordWrap()) {
    const QSize least = l->minimumSizeHint();
    const int tall = l->heightForWidth(l->width());
    if (l->width() < least.width()) return QStringLiteral("is %1 wide, needs %2").arg(l->width()).arg(least.width());
    if (tall > 0 && l->height() < tall)
      return QStringLiteral("wrapped text needs %1 high at width %2, has %3")
          .arg(tall)
          .arg(l->width())
          .arg(l->height());
    return std::nullopt;
  }
  return short_of(l->size(), l->sizeHint(), QStringLiteral("text"));
}

inline std::optional<QString> line_edit_clipped(const QLineEdit* e) {
  if (e->text().isEmpty()) return std::nullopt;
  // Entry fields scroll sideways by design; cut from above or below, the text is lost.
  const int need = e->minimumSizeHint().height();
  if (e->height() < need) return QStringLiteral("is %1 high, its text needs %2").arg(e->height()).arg(need);
  return std::nullopt;
}

inline std::optional<QString> combo_clipped(const QComboBox* c) {
  if (c->currentText().isEmpty()) return std::nullopt;
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  opt.currentText = c->currentText();
  const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  QSize need = QFontMetrics(c->font()).size(Qt::TextSingleLine, c->currentText());
  if (!c->itemIcon(c->currentIndex()).isNull()) need.rwidth() += c->iconSize().width() + 4;
  return short_of(room.size(), need, QStringLiteral("shown item"));
}

// "tab N ..." for each tab of the bar that is cut or pushed out of the bar.
inline QStringList tabs_clipped(QTabBar* bar) {
  QStringList out;
  const auto want = &TabBarAccess::tabSizeHint;
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i)) continue;
    const QRect r = bar->tabRect(i);
    const QSize need = (bar->*want)(i);
    const QString name = name_of(bar, bar->tabText(i));
    if (!bar->rect().contains(r))
      out << name + QStringLiteral(": tab lies outside the bar");
    else if (const auto why = short_of(r.size(), need, QStringLiteral("tab")))
      out << name + QStringLiteral(": ") + *why;
  }
  return out;
}

inline bool is_scroll_viewport(const QWidget* w) {
  auto* area = w->parentWidget() != nullptr ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
  return area != nullptr && area->viewport() == w;
}

// Why `w` is not fully seen inside `window`, if it is not: some ancestor (or the window)
// cuts it.  Content of a scrolled area counts as seen: the user scrolls to it.
inline std::optional<QString> outside_view(const QWidget* w, const QWidget* window) {
  QRect r = w->rect();
  const QWidget* child = w;
  for (const QWidget* p = w->parentWidget(); p != nullptr && child != window; child = p, p = p->parentWidget()) {
    r.translate(child->pos());
    if (is_scroll_viewport(p)) {
      r = p->rect();
      continue;
    }
    if (!p->rect().contains(r))
      return QStringLiteral("lies at %1,%2 %3 outside %4 (%5)")
          .arg(r.x())
          .arg(r.y())
          .arg(size_text(r.size()), QString::fromLatin1(p->metaObject()->className()), size_text(p->size()));
  }
  return std::nullopt;
}

// Why the window, title bar and border included, is not wholly on its screen's available
// area (the desktop less its panels), if it is not.
inline std::optional<QString> off_screen(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return std::nullopt;
  const QRect room = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  if (room.contains(frame)) return std::nullopt;
  return QStringLiteral("window \"%1\" lies at %2,%3 %4 (with its frame), its screen shows %5,%6 %7")
      .arg(window->windowTitle())
      .arg(frame.x())
      .arg(frame.y())
      .arg(size_text(frame.size()))
      .arg(room.x())
      .arg(room.y())
      .arg(size_text(room.size()));
}

}  // namespace detail

// Lets layouts settle, as they have when a person looks: they do so in steps (a page built
// when raised, then its notebook, then a scroll area and the window around them).
inline void settle_layouts() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// One line per clipped control of the shown `window` ("QPushButton "OK": caption needs
// 40x19, has 30x19"), one when the window is smaller than its layout needs and one when it
// reaches off its screen.  Empty when everything fits.
inline QStringList clipped_controls(QWidget* window) {
  using namespace detail;
  QStringList out;
  if (const auto why = off_screen(window)) out << *why;
  if (QLayout* layout = window->layout()) {
    const QSize least = layout->totalMinimumSize();
    if (window->width() < least.width() || window->height() < least.height())
      out << QStringLiteral("window \"%1\" is %2, its layout needs %3")
                 .arg(window->windowTitle(), size_text(window->size()), size_text(least));
  }
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window)) continue;
    std::optional<QString> why;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      text = b->text();
      why = button_clipped(b);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      text = l->text();
      why = label_clipped(l);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      text = e->text();
      why = line_edit_clipped(e);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      text = c->currentText();
      why = combo_clipped(c);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      out << tabs_clipped(bar);
      text = bar->count() > 0 ? bar->tabText(0) : QString();
    } else {
      continue;
    }
    // The entry field of a combo box or a spin box is that control's own part.
    if (qobject_cast<QLineEdit*>(w) != nullptr && (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
                                                   qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr))
      continue;
    if (!why) why = outside_view(w, window);
    if (why) out << name_of(w, text) + QStringLiteral(": ") + *why;
  }
  return out;
}

}  // namespace pravex::gui::test
