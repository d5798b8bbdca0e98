// The wrapping row: side by side when there is room, new rows when there is not, the
// height following the width, hidden items taking no place.
#include "gui/common/flow_layout.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace pravex::gui {
namespace {

// Seven check boxes in a FlowLayout, inside a frame that an outer layout stretches to the window's
// width.
struct Row {
  // Owns the whole widget tree; `flow` and `boxes` point into it and are valid only as long as the
  // window lives.
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  FlowLayout* flow = nullptr;
  QList<QCheckBox*> boxes;

  Row() {
    auto* outer = new QVBoxLayout(window.get());
    auto* frame = new QWidget;
    flow = new FlowLayout(frame);
    // Without margins the layout's minimum width equals that of its widest box, which the first
    // test compares exactly.
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    for (const char* text : {"Key", "Mark", "Run", "Pause", "Reward", "Settings", "Other"}) {
      boxes << new QCheckBox(QString::fromLatin1(text));
      flow->addWidget(boxes.back());
    }
    outer->addWidget(frame);
    // Takes up the spare height of the window, so the frame is not stretched to fill it.
    outer->addStretch(1);
  }
  int widest() const {
    int w = 0;
    for (auto* b : boxes) w = std::max(w, b->sizeHint().width());
    return w;
  }
  // Rows in use: distinct tops of the shown boxes.
  int rows() const {
    QSet<int> tops;
    for (auto* b : boxes)
      if (b->isVisible()) tops.insert(b->y());
    return static_cast<int>(tops.size());
  }
  void show_at(int width) {
    window->resize(width, 400);
    window->show();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
  }
};

TEST(FlowLayout, OneRowWhenThereIsRoomMoreRowsWhenNot) {
  Row wide;
  // The extra 40 pixels are for the outer layout's margins, which depend on the style.
  wide.show_at(wide.flow->sizeHint().width() + 40);
  EXPECT_EQ(wide.rows(), 1);

  Row narrow;
  narrow.show_at(narrow.widest() * 2 + 30);
  EXPECT_GT(narrow.rows(), 2);
  EXPECT_EQ(narrow.flow->minimumSize().width(), narrow.widest());
  EXPECT_GT(narrow.flow->heightForWidth(narrow.widest()), narrow.flow->heightForWidth(narrow.flow->sizeHint().width()));
  for (auto* b : narrow.boxes) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_LE(b->geometry().right(), b->parentWidget()->width()) << b->text().toStdString();
    for (auto* other : narrow.boxes) {
      if (other != b) {
        EXPECT_FALSE(b->geometry().intersects(other->geometry()));
      }
    }
  }
}

TEST(FlowLayout, HiddenItemsTakeNoPlace) {
  Row row;
  const int all = row.flow->sizeHint().width();
  row.boxes[1]->hide();
  // A hidden box gives back its own width and one gap of 4.
  EXPECT_EQ(row.flow->sizeHint().width(), all - row.boxes[1]->sizeHint().width() - 4);
  row.show_at(all + 40);
  // right() is the last column inside the box, so 1 leads to the first free column and 4 is the
  // gap: a box 50 wide at x 0 has right() 49, and the next one starts at 54.
  EXPECT_EQ(row.boxes[2]->x(), row.boxes[0]->geometry().right() + 1 + 4);
}

}  // namespace
}  // namespace pravex::gui
