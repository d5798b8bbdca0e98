#pragma once
// Sessions charted from damaged recordings (cut inside their last control block, so the
// figures stop at the last whole block; a channel count the file cannot hold) are named
// with what is wrong before the chart opens, so that a short last session is not read as
// a short session and nothing is drawn as if all were well.
//
//   tell_session_warnings(parent, {&session->figures, 1}, err, save ? ShowMessage() : services.tell);

#include <QString>
#include <QWidget>
#include <ostream>
#include <span>

#include "gui/common/start_failure.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui::charts {

// The warning for the sessions among `sessions` that carry warnings; empty when none does.
QString session_warnings_text(std::span<const session::SessionFigures> sessions);
// The warnings on `err` (one line each) and, when `tell` is set, in a warning box over
// `parent`; nothing when no session carries one.
void tell_session_warnings(QWidget* parent, std::span<const session::SessionFigures> sessions, std::ostream& err,
                           const ShowMessage& tell);

}  // namespace pravex::gui::charts
