#pragma once
// Where the tool finds no installation of the suite (started from the desktop menu on a
// computer where it is elsewhere, or on none): one box naming the folder that was tried,
// with the ways on — "Choose installation folder..." (remembered for the next start),
// "Open a recording..." (its review, without any installation), or going on with the
// default folders as before.  No dead end: every other way comes back to the box.
//
//   const fs::path dir = ask_for_installation(&root, install_dir, found, open_review);

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "config/installation.hpp"

namespace pravex::gui {

inline constexpr const char* kChooseInstallation = "Choose installation folder...";
inline constexpr const char* kOpenRecording = "Open a recording...";
inline constexpr const char* kGoOnWithDefaults = "Go on with the default folders";

using OpenRecording = std::function<void(QWidget* parent, const std::filesystem::path& recording)>;

// The installation to go on with: a chosen folder that is an installation (remembered),
// or `tried` unchanged when the user goes on with the default folders or closes the box.
// `found` says what is wrong with `tried` (anything but usable).
std::filesystem::path ask_for_installation(QWidget* parent, const std::filesystem::path& tried,
                                           config::InstallationState found, const OpenRecording& open);

}  // namespace pravex::gui
