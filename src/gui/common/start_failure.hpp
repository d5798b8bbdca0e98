#pragma once
// A window mode of the tool that cannot start (the recording named on the command line is
// missing or damaged, the page asked for lies after its end): the cause goes to standard
// error as one line "pravex: <cause>", and into a message box as well, since a mode
// started from a file manager's double-click has no one reading standard error.  Modes
// that draw into a file without a window (--save) say it on standard error only.
//
//   if (!loaded) return report_start_failure(err, QStringLiteral("Review EEG"),
//                                            QStringLiteral("The recording cannot be reviewed."), cause);

#include <QString>
#include <functional>
#include <ostream>
#include <string>

#include "common/outcome.hpp"
#include "gui/common/message_dialog.hpp"

class QWidget;

namespace pravex::gui {

// How the box is shown; unset: show_message.  (A window's services pass theirs, so tests
// read the box.)
using ShowMessage = std::function<void(QWidget* parent, MessageKind kind, const QString& title, const QString& text)>;

// Writes the line and shows the box (titled `title`: `lead`, then the cause); returns the
// mode's exit status, 1.
int report_start_failure(std::ostream& err, const QString& title, const QString& lead, const std::string& cause,
                         QWidget* parent = nullptr, const ShowMessage& show = {});
// The same for an outcome, its text in the box made by outcome_text().
int report_start_failure(std::ostream& err, const QString& title, const QString& lead, const common::Outcome& cause,
                         QWidget* parent = nullptr, const ShowMessage& show = {});

}  // namespace pravex::gui
