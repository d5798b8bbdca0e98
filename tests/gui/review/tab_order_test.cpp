// Tab through the review as it opens with all its layers: the keys go through the window
// in the order it reads (the bar, the traces, the strips, the foot; then the listing pane
// from its toggles down to its buttons), not in the order the layers were added.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "gui/common/ui_script.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/review/review_window.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

TEST(ReviewTabOrder, TabFollowsTheWindowAsItReads) {
  pravex::test::TempDir dir;
  const auto recording = pravex::test::put_review_recording(dir / "24032501.RAW");
  QList<QWidget*> visited;
  ReviewWindow* shown = nullptr;
  UiScript script;
  script.on(
      "review", [](QWidget* w) { return qobject_cast<ReviewWindow*>(w) != nullptr; },
      [&](QWidget* w) {
        shown = qobject_cast<ReviewWindow*>(w);
        shown->width_box()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 60; ++i) {
          QWidget* now = QApplication::focusWidget();
          if (visited.contains(now)) break;
          visited << now;
          QTest::keyClick(now, Qt::Key_Tab);
        }
        // The order, checked while the window is still there.
        const auto at = [&](QWidget* part) { return visited.indexOf(part); };
        ViewerWindow* pane = shown->listing();
        const QList<QWidget*> reading = {
            shown->width_box(), shown->auto_button(),   shown->traces(),
            shown->overview(),  shown->report_button(), pane->kind_toggle(actions::LineKind::key),
            pane->text(),       pane->save_button(),    pane->export_button()};
        for (qsizetype i = 0; i < reading.size(); ++i) {
          SCOPED_TRACE(reading[i]->objectName().toStdString() + " " + reading[i]->metaObject()->className());
          EXPECT_GE(at(reading[i]), 0) << "Tab never reaches it";
          if (i > 0) {
            EXPECT_GT(at(reading[i]), at(reading[i - 1])) << "reached before what reads before it";
          }
        }
        QTest::keyClick(shown->traces(), Qt::Key_Escape);
      });
  script.start();
  show_review(nullptr, recording);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_GE(visited.size(), 12);
}

}  // namespace
}  // namespace pravex::gui
