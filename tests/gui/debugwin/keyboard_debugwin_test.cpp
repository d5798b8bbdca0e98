// The diagnostics window by keyboard and screen reader: Return on "Dismiss" and Escape
// both dismiss it; the output and the button are named.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <iostream>

#include "../common/keyboard.hpp"
#include "gui/debugwin/debug_win.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::debugwin {
namespace {

class DiagnosticsWindow : public ::testing::Test {
 protected:
  DiagnosticsWindow() : saved_log_(Dbg_errorlog_path()) { Dbg_errorlog(dir / "ERRORLOG.txt"); }
  ~DiagnosticsWindow() override {
    Dbg_kill_topwin();
    Restore_all();
    Dbg_errorlog(saved_log_);
  }
  // A line written to the captured standard error brings the window up.
  QWidget* window_with_output() {
    Take_stderr();
    std::cerr << "something went wrong\n";
    QWidget* w = Dbg_window();
    if (w != nullptr) {
      w->activateWindow();
      QApplication::processEvents();
    }
    return w;
  }

  pravex::test::TempDir dir;

 private:
  std::filesystem::path saved_log_;
};

using KeyboardDiagnostics = DiagnosticsWindow;
using AccessibilityDiagnostics = DiagnosticsWindow;

TEST_F(KeyboardDiagnostics, ReturnOnDismissAndEscapeCloseIt) {
  struct Case {
    const char* name;
    bool tab_to_dismiss;
    Qt::Key key;
  };
  for (const Case& c : {Case{"Return on Dismiss", true, Qt::Key_Return}, Case{"Space on Dismiss", true, Qt::Key_Space},
                        Case{"Escape", false, Qt::Key_Escape}}) {
    SCOPED_TRACE(c.name);
    QWidget* w = window_with_output();
    ASSERT_NE(w, nullptr);
    if (c.tab_to_dismiss) {
      ASSERT_TRUE(test::tab_to_button(w, QString::fromLatin1(kDismiss)));
    }
    test::press(w, c.key);
    QApplication::processEvents();
    EXPECT_EQ(Dbg_window(), nullptr);
  }
}

TEST_F(AccessibilityDiagnostics, OutputAndButtonNamed) {
  QWidget* w = window_with_output();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(test::unnamed_controls(w).isEmpty()) << test::unnamed_controls(w).join(", ").toStdString();
  EXPECT_FALSE(test::accessible_text(Dbg_text_area(), QAccessible::Name).isEmpty());
}

}  // namespace
}  // namespace pravex::gui::debugwin
