#pragma once
// The line above the traces of a recording that ends inside its last control block: what
// was lost and where the events stop, so that nobody takes the quiet end of the listing
// for the end of the session.  Nothing for a whole recording.
//
//   if (QLabel* notice = cut_notice(recording)) layout->insertWidget(0, notice);

#include <QLabel>
#include <QString>

#include "review/review_recording.hpp"

namespace pravex::gui {

// "Cut short: ... The listing and the traces' events stop at 40:12.50, the last whole block."
QString cut_notice_text(const review::ReviewRecording& r);
QLabel* cut_notice(const review::ReviewRecording& r);

}  // namespace pravex::gui
