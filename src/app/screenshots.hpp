#pragma once
// The parts of pravex-screenshots: one saves a window's picture, the other walks the
// windows beyond the main road (review, charts, diagnostics, choosers).

#include <QWidget>
#include <filesystem>

namespace pravex::screenshots {

// Saves `w` as OUT_DIR/<name><suffix>.png and counts it.
void save(QWidget* w, const char* name);

// The review window, both chart windows and the diagnostics window on the installation's
// long recording and client, then the destination chooser, the protocol question and the
// font chooser.  False (with the cause on standard error) when a window did not come up.
bool newer_windows(const std::filesystem::path& install, QWidget* root);

}  // namespace pravex::screenshots
