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

inline constexpr const char* kEdfAnonymizeText =
    "&Anonymize: patient \"X X X X\", the client's code and name "
    "nowhere in the file";
inline constexpr const char* kEdfRewardsText = "&Rewards as annotations";
inline constexpr const char* kShowFolderText = "Show folder";

// The dialog's choices (the command line's --anonymize and --no-rewards); with a `target`
// given they are taken as they stand.
struct EdfChoices {
  bool anonymize = false;
  bool rewards = true;
};

// True when a file was written, which a box then says with the file's path and a "Show
// folder" button (the folder opened in the desktop's file manager).  Without `target` a
// file dialog asks for it and for the choices (cancelled: false, nothing written),
// starting in `folder` (the installation's export folder) when that is a folder, else
// beside the recording.
bool save_range_as_edf(QWidget* parent, const std::filesystem::path& recording, std::optional<double> from,
                       std::optional<double> to, const QString& target = {}, const std::filesystem::path& folder = {},
                       EdfChoices choices = {});

}  // namespace pravex::gui
