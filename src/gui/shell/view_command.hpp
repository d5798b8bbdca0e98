#pragma once
// `pravex --view FILE`: the action listing of one recording in the viewer, as the main
// road shows it (rewards as the installation's options say, the same window, its save
// buttons writing into the folder the destination chooser gives).  The result is 0 once
// the viewer is closed; 1 with one line on `err` naming the file and the cause when the
// recording cannot be read or logs no events.

#include <filesystem>
#include <ostream>

#include "gui/common/root_window.hpp"

namespace pravex::gui {

int run_view(RootWindow& root, const std::filesystem::path& install_dir, const std::filesystem::path& file,
             std::ostream& err);

}  // namespace pravex::gui
