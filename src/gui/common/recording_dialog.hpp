#pragma once
// The one "open a recording" file dialog: the start without an installation and the
// review's File > Open both ask through it, so both list the same files.

#include <QString>
#include <QWidget>

namespace pravex::gui {

inline constexpr const char* kOpenRecordingTitle = "Open a recording";

// The dialog's filter text.  The suite names its recordings without regard to case, so
// the dialog lists "x.RAW", "x.raw" and "x.Raw" alike (the filter is matched ignoring case).
inline constexpr const char* kRecordingFilter = "Recordings (*.RAW);;All files (*)";

// Asks for one existing recording, starting in `folder`; empty when the person cancels.
QString ask_for_recording(QWidget* parent, const QString& folder);

}  // namespace pravex::gui
