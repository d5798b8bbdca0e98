#pragma once
// What the tool remembers between runs on this computer, beside the suite's own files: the
// installation folder the user chose where none was found, the recordings opened last in
// the review and the review's display filters.  Kept in the user's configuration folder (pravex/pravex.ini), never in
// the installation, so a choice made there cannot harm the suite's settings.
//
//   remember_installation(folder);                       // after "Choose installation folder..."
//   starting_installation(default_install_dir(), false); // the remembered one when the default is none
//   remember_recording(path); recent_recordings();       // newest first
//   remember_filters("hp=1,notch=50"); remembered_filters();

#include <QStringList>
#include <filesystem>
#include <optional>
#include <vector>

namespace pravex::gui {

// How many recordings the review's "Open recent" keeps.
inline constexpr int kRecentRecordings = 8;

std::optional<std::filesystem::path> remembered_installation();
void remember_installation(const std::filesystem::path& folder);

// The installation to start on: `named` when the command line named it; otherwise the
// default when it is an installation, else the remembered one when it still is one, else
// the default (so the start-up box can name it).
std::filesystem::path starting_installation(const std::filesystem::path& named, bool given);

// Newest first, those that no longer exist left out.
std::vector<std::filesystem::path> recent_recordings();
// Puts `recording` first (once) and keeps kRecentRecordings of them.
void remember_recording(const std::filesystem::path& recording);

// The review's display filters in their text form (review/display_filters.hpp); empty
// when none were kept.
QString remembered_filters();
void remember_filters(const QString& text);

}  // namespace pravex::gui
