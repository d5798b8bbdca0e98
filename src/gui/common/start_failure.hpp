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
#include <ostream>
#include <string>

class QWidget;

namespace pravex::gui {

// Writes the line and shows the box (titled `title`: `lead`, then the cause); returns the
// mode's exit status, 1.
int report_start_failure(std::ostream& err, const QString& title, const QString& lead, const std::string& cause,
                         QWidget* parent = nullptr);

}  // namespace pravex::gui
