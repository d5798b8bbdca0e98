#pragma once
// The review window's File menu: "Open..." (Ctrl+O) another recording, "Open recent" (the
// recordings reviewed last, newest first) and "Close".  The window itself stays as it is;
// what opening means is the caller's (it loads the recording and, when that works, puts
// it in the window's place).
//
//   add_review_menu(&window, [&](const fs::path& file) { ... load, then replace ... });

#include <QMenuBar>
#include <filesystem>
#include <functional>

class QWidget;

namespace pravex::gui {

using OpenReview = std::function<void(const std::filesystem::path& recording)>;

// Puts the menu bar at the top of `window` (whose layout must exist) and returns it.
// "Open..." starts in the folder of the recording shown, `shown`.
QMenuBar* add_review_menu(QWidget* window, const std::filesystem::path& shown, OpenReview open);

}  // namespace pravex::gui
