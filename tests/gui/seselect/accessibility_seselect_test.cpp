// The recording list and the range window as a screen reader meets them: the list and
// every button named, the sliders by their labels, the graph with a description of what
// it shows and how the keys work.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "../common/keyboard.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "range_fixture.hpp"

namespace pravex::gui {
namespace {

TEST(AccessibilitySeselect, RecordingListNamed) {
  RootWindow root;
  SelDlg dialog(&root, QStringLiteral("Select file to replay"), {"smr  2024-03-25 10:00"}, nullptr, 0, 0);
  ListDialog* d = dialog.dialog();
  d->show();
  EXPECT_TRUE(test::unnamed_controls(d).isEmpty()) << test::unnamed_controls(d).join(", ").toStdString();
  EXPECT_EQ(test::accessible_text(d->list(), QAccessible::Name), QStringLiteral("Select file to replay"));
  d->close();
}

TEST(AccessibilitySeselect, RangeWindowNamedAndGraphDescribed) {
  pravex::test::TempDir dir;
  const auto path = test::put_range_recording(dir / "R.RAW", {});
  RootWindow root;
  QStringList unnamed;
  QString description, start, width;
  auto a = test::answer_range([&](RangeWindow* w) {
    unnamed = test::unnamed_controls(w);
    description = test::accessible_text(w->plot(), QAccessible::Description);
    start = test::accessible_text(w->start_slider(), QAccessible::Name);
    width = test::accessible_text(w->width_slider(), QAccessible::Name);
    test::press(w, Qt::Key_Escape);
  });
  SelectRawRange(&root, path, kRangeOnly, nullptr, 0);
  EXPECT_TRUE(a->answered());
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
  EXPECT_FALSE(description.isEmpty());
  EXPECT_EQ(start, QStringLiteral("Start"));
  EXPECT_EQ(width, QStringLiteral("Width"));
}

}  // namespace
}  // namespace pravex::gui
