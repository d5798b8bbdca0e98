// GUI tests run real widgets: one QApplication for the whole program (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "gui/common/return_key.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/text_room_style.hpp"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the tool remembers between runs goes to a folder of this run, never the user's own
  // nor one that tests running beside it share.
  QTemporaryDir config;
  if (config.isValid()) qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  // Return on a focused button presses it and windows fit their screen, as in the tool itself.
  pravex::gui::install_return_on_focused_button(app);
  pravex::gui::install_keep_on_screen(app);
  pravex::gui::install_text_room_style(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
