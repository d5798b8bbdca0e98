#pragma once
// `pravex --select-range [FILE]`: the range selection on its own.  With FILE the range
// window opens on that recording with its traces; without, the user picks a client and
// one of its recordings in the full-mode picker.  On OK one line
// "PATH<TAB>START<TAB>END<TAB>MODIFIED" goes to `out` and the result is 0; cancelled or
// unreadable gives 1 (unreadable: one line on `err` naming the file and why).

#include <filesystem>
#include <optional>
#include <ostream>

#include "gui/common/root_window.hpp"

namespace pravex::gui {

int run_select_range(RootWindow& root, const std::filesystem::path& install_dir,
                     const std::optional<std::filesystem::path>& file, std::ostream& out, std::ostream& err);

}  // namespace pravex::gui
