#pragma once
// Where the review window's layers put their widgets without the window knowing them: a
// panel beside the traces (left of the listing), a strip under the overview, and a control
// on the tools row under those strips (the bar above the traces has no room left on a
// small screen).

#include <QWidget>

#include "gui/review/review_window.hpp"

namespace pravex::gui {

void place_beside_traces(ReviewWindow* window, QWidget* panel);
void place_under_overview(ReviewWindow* window, QWidget* strip);
// `stretch` as QBoxLayout::addWidget takes it.
void place_on_tools_row(ReviewWindow* window, QWidget* control, int stretch = 0);

}  // namespace pravex::gui
