#pragma once
// The range window's "EDF+..." button: asks for a file name in a file dialog and writes
// the chosen range of the recording (or all of it) as EDF+ there.  The writing runs off
// the UI thread behind a progress box, so a long recording does not freeze the window;
// the result is told in a message box (the channels left out, or why nothing was written).
//
//   save_range_as_edf(window, recording, 12.5, 80.0);          // seconds, or nothing for all
//   save_range_as_edf(window, recording, {}, {}, "out.edf");  // no dialog: the name given

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>

namespace pravex::gui {

inline constexpr const char* kEdfButtonText = "EDF+\u2026";
inline constexpr const char* kEdfDialogTitle = "Save as EDF+";

// True when a file was written.  Without `target` a file dialog asks for it (cancelled:
// false, nothing written), starting in `folder` (the installation's export folder) when
// that is a folder, else beside the recording.
bool save_range_as_edf(QWidget* parent, const std::filesystem::path& recording, std::optional<double> from,
                       std::optional<double> to, const QString& target = {}, const std::filesystem::path& folder = {});

}  // namespace pravex::gui
