#pragma once
// Tab through a window in the order it is read: pane by pane of its splitters (left to
// right), and inside a pane row by row from the top, left to right within a row.  For
// windows whose parts are added by several hands (the review's layers each bring their
// buttons), where a chain of setTabOrder calls would follow the order of adding instead.
// Call it once the window is shown, so that the places are the final ones; widgets hidden
// then keep their place in the chain.
//
//   window.show();
//   follow_visual_tab_order(&window);

#include <QList>
#include <QWidget>

namespace pravex::gui {

// The widgets Tab reaches in `window`, in reading order.
QList<QWidget*> visual_tab_chain(QWidget* window);
void follow_visual_tab_order(QWidget* window);

}  // namespace pravex::gui
