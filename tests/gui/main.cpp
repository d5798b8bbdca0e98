// GUI tests run real widgets: one QApplication for the whole program (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "gui/common/return_key.hpp"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings kept per user (the review's filters) go to a test folder, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  // Return on a focused button presses it, as in the tool itself.
  pravex::gui::install_return_on_focused_button(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
