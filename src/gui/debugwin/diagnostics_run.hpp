#pragma once
// `pravex --diagnostics` around any mode of the tool: standard output and error are shown
// in the diagnostics window and logged to the installation's error log for the whole run.
// When the mode ends and the window is up, it is left as the only window on screen,
// raised and active, and the run waits until the user closes it, so the wait never hides
// behind an empty window.
//
//   std::ostream result(std::cout.rdbuf());   // what must still reach standard output
//   return run_with_diagnostics("Pravex 1.0", install_dir, [&] { return run_mode(result); });

#include <filesystem>
#include <functional>
#include <string_view>

namespace pravex::gui::debugwin {

int run_with_diagnostics(std::string_view version, const std::filesystem::path& install_dir,
                         const std::function<int()>& mode);

// Hides every other top-level window and brings the diagnostics window, if up, to the
// front with the keyboard focus.
void bring_diagnostics_forward();

}  // namespace pravex::gui::debugwin
