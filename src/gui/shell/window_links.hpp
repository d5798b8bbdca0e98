#pragma once
// How the tool's windows open one another.  The windows know only the areas below them
// (the viewer neither the review nor the charts, the charts not the reports); the shell,
// which knows them all, hands each the others it opens:
//   - the viewer's "Chart", "Report…" and "Review EEG" buttons;
//   - the review's recording picker, which needs the installation made ready as the
//     tool's start does;
//   - the charts' "Report…" buttons.

#include "gui/charts/chart_services.hpp"
#include "gui/review/review_services.hpp"
#include "gui/viewer/viewer.hpp"

namespace pravex::gui {

ViewerServices linked_viewer_services();

// The review's services with the client and recording pickers of the installation.
// `rewards` and `display` as for review_services().
ReviewServices default_review_services(int rewards = 1, config::TraceDisplay display = {});

charts::ChartServices linked_chart_services();

}  // namespace pravex::gui
