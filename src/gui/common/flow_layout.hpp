#pragma once
// A layout that sets its items side by side in their preferred sizes and starts a new row
// when the next one would pass the right edge, so a row of check boxes stays whole in a
// narrow pane (and at a large font) instead of being squeezed.  Its height follows its
// width (heightForWidth); its minimum width is that of its widest item.
//
//   auto* row = new FlowLayout(frame);
//   row->addWidget(new QLabel("Show:"));
//   for (auto* box : boxes) row->addWidget(box);

#include <QLayout>
#include <QList>

namespace pravex::gui {

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;
  FlowLayout(const FlowLayout&) = delete;
  FlowLayout& operator=(const FlowLayout&) = delete;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int gap() const;
  // Places the items in `rect` (only measures when `place` is false); the height used.
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
};

}  // namespace pravex::gui
