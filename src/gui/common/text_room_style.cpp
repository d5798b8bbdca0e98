#include "gui/common/text_room_style.hpp"

#include <QComboBox>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

namespace pravex::gui {

namespace {

constexpr const char* kStyleName = "pravex_text_room_style";

class TextRoomStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type != CT_ComboBox) return size;
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (combo == nullptr) return size;
    // The widest item as it is laid out on a line (its advance: the glyphs' ink, which Qt
    // sizes the menu by, is narrower at some sizes).
    QSize need = contents;
    if (const auto* menu = qobject_cast<const QComboBox*>(widget)) {
      const QFontMetrics metrics(menu->font());
      for (int i = 0; i < menu->count(); ++i) {
        QSize item = metrics.size(Qt::TextSingleLine, menu->itemText(i));
        if (!menu->itemIcon(i).isNull()) item.rwidth() += menu->iconSize().width() + 4;
        need = need.expandedTo(item);
      }
    }
    // The item's room in a menu of this size, as the style will draw it.
    QStyleOptionComboBox probe = *combo;
    probe.rect = QRect(QPoint(0, 0), size);
    const QRect field = subControlRect(CC_ComboBox, &probe, SC_ComboBoxEditField, widget);
    size.rwidth() += std::max(0, need.width() - field.width());
    size.rheight() += std::max(0, need.height() - field.height());
    return size;
  }
};

}  // namespace

void install_text_room_style(QApplication& app) {
  (void)app;
  if (QApplication::style() != nullptr && QApplication::style()->objectName() == QString::fromLatin1(kStyleName))
    return;
  auto* style = new TextRoomStyle(QApplication::style()->name());
  style->setObjectName(QString::fromLatin1(kStyleName));
  QApplication::setStyle(style);
}

}  // namespace pravex::gui
