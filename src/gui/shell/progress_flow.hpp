#pragma once
// "See a client's progress" from the main menu: choose a client the way the listing flow
// does, then see the progress chart of that client's sessions of the chosen line's
// protocol class.

#include <QWidget>

#include "gui/shell/shell_services.hpp"
#include "gui/shell/shell_state.hpp"

namespace pravex::gui {

// False when no client was chosen (or the record names no folder of its own).
bool run_progress_flow(QWidget* root, ShellState& state, const ShellServices& services);

}  // namespace pravex::gui
