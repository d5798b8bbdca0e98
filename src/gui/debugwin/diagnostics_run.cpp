/*
 * Runs a mode with the standard streams captured, then fronts the diagnostics window and gives the
 * streams back.
 */
#include "gui/debugwin/diagnostics_run.hpp"

#include <QApplication>
#include <QWidget>

#include "gui/debugwin/debug_win.hpp"

namespace pravex::gui::debugwin {

void bring_diagnostics_forward() {
  QWidget* diagnostics = Dbg_window();
  if (diagnostics == nullptr) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != diagnostics && w->isVisible()) w->hide();
  if (diagnostics->isMinimized()) diagnostics->showNormal();
  diagnostics->show();
  diagnostics->raise();
  diagnostics->activateWindow();
}

int run_with_diagnostics(std::string_view version, const std::filesystem::path& install_dir,
                         const std::function<int()>& mode) {
  // Both are set before the capture starts, so the first piece logged carries this version and
  // goes to this log.
  Dbg_version(version);
  Dbg_errorlog(install_dir / kErrorLogName);
  Take_all();
  const int code = mode();
  // Has to precede Goodbye, which blocks until the window is closed.
  bring_diagnostics_forward();
  Goodbye();  // waits while the window is up
  return code;
}

}  // namespace pravex::gui::debugwin
