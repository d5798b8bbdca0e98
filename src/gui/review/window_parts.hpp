#pragma once
// Where the review window's layers put their widgets without the window knowing them: a
// control on the bar above the traces (before the page's range), a panel beside the traces
// (left of the listing), and a strip under the overview.

#include <QWidget>

#include "gui/review/review_window.hpp"

namespace pravex::gui {

void place_on_bar(ReviewWindow* window, QWidget* control);
void place_beside_traces(ReviewWindow* window, QWidget* panel);
void place_under_overview(ReviewWindow* window, QWidget* strip);

}  // namespace pravex::gui
