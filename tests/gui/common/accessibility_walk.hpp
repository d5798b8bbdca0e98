#pragma once
// The accessibility check of one modal window, table-driven: the code under test opens
// the window and waits in it; the check runs on it when it is shown (every control Tab
// reaches has a name a screen reader can speak, and Tab reaches something), then closes it.

#include <gtest/gtest.h>

#include <QString>
#include <functional>

#include "gui/common/ui_script.hpp"
#include "keyboard.hpp"

namespace pravex::gui::test {

struct WindowCase {
  const char* name;
  QString title;                                 // the window's title
  std::function<void()> open;                    // opens the window and returns once it is closed
  std::function<void(QWidget*)> more = nullptr;  // window-specific checks
};

inline void check_window_names(const WindowCase& c) {
  SCOPED_TRACE(c.name);
  QStringList unnamed;
  int stops = 0;
  UiScript script;
  script.on_window(c.title, [&](QWidget* w) {
    unnamed = unnamed_controls(w);
    stops = tab_stops(w);
    if (c.more) c.more(w);
    close_all_windows();
  });
  script.start();
  c.open();
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
  EXPECT_GT(stops, 0);
}

}  // namespace pravex::gui::test
