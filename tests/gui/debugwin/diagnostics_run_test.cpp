// Any mode run with --diagnostics: what it writes lands in the window and the log, its
// exit status passes through, and at the end the window the run waits on is the one on
// screen, in front and active, not hidden behind the mode's empty root.
#include "gui/debugwin/diagnostics_run.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <iostream>

#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/debugwin/debug_win.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::debugwin {
namespace {

namespace fs = std::filesystem;

TEST(DiagnosticsRun, WindowLeftInFrontAloneAndStatusPassesThrough) {
  pravex::test::TempDir dir;
  const fs::path saved_log = Dbg_errorlog_path();
  std::streambuf* const out = std::cout.rdbuf();
  std::streambuf* const err = std::cerr.rdbuf();

  RootWindow root;  // the mode's empty root, shown and never closed by the mode
  bool root_visible_at_end = true, diagnostics_active = false, diagnostics_visible = false;
  QString text;
  QTimer watch;
  watch.setInterval(10);
  bool mode_done = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!mode_done || Dbg_window() == nullptr) return;
    watch.stop();
    root_visible_at_end = root.isVisible();
    diagnostics_visible = Dbg_window()->isVisible();
    diagnostics_active = wait_until([] { return QApplication::activeWindow() == Dbg_window(); }, 2000);
    text = Dbg_text_area()->toPlainText();
    Dbg_window()->close();  // the user closes it: the run ends
  });

  const int code = run_with_diagnostics("Pravex test", dir.path(), [&] {
    root.show();
    std::cout << "from the mode\n";
    std::cerr << "a failure\n";
    mode_done = true;
    watch.start();
    return 3;
  });

  EXPECT_EQ(code, 3);
  EXPECT_TRUE(diagnostics_visible);
  EXPECT_FALSE(root_visible_at_end);
  EXPECT_TRUE(diagnostics_active);
  EXPECT_TRUE(text.contains(QStringLiteral("from the mode")));
  EXPECT_TRUE(text.contains(QStringLiteral("*a failure")));
  EXPECT_TRUE(fs::exists(dir / kErrorLogName));
  // The streams are the program's own again.
  EXPECT_EQ(std::cout.rdbuf(), out);
  EXPECT_EQ(std::cerr.rdbuf(), err);
  Dbg_errorlog(saved_log);
  Dbg_version("");
}

// A mode that writes nothing leaves no window to wait on: the run ends at once.
TEST(DiagnosticsRun, QuietModeEndsWithoutWindow) {
  pravex::test::TempDir dir;
  const fs::path saved_log = Dbg_errorlog_path();
  EXPECT_EQ(run_with_diagnostics("Pravex test", dir.path(), [] { return 0; }), 0);
  EXPECT_EQ(Dbg_window(), nullptr);
  Dbg_errorlog(saved_log);
  Dbg_version("");
}

}  // namespace
}  // namespace pravex::gui::debugwin
