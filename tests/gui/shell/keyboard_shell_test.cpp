// The tool shell's windows by keyboard alone: the main menu (Return presses the focused
// button; a stray Escape leaves it up, only "Done" and the close box end the tool), the
// options (menus changed by arrows, "Done" by Return) and the
// destination chooser (a folder typed and taken by Return).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "../common/keyboard.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

struct MenuCase {
  const char* focus;  // the button tabbed to; none: Return on the default
  Qt::Key key;
  MenuChoice expected;
  bool escape_first = false;  // Escape before the key: the menu must still take it
};

TEST(KeyboardShell, MenuTakesTheFocusedButton) {
  const MenuCase cases[] = {
      {nullptr, Qt::Key_Return, MenuChoice::see_actions},
      {kMenuSeeActions, Qt::Key_Return, MenuChoice::see_actions},
      {kMenuOptions, Qt::Key_Return, MenuChoice::change_options},
      {kMenuDone, Qt::Key_Return, MenuChoice::done},
      {kMenuDone, Qt::Key_Enter, MenuChoice::done},
      {kMenuDone, Qt::Key_Space, MenuChoice::done},
      {nullptr, Qt::Key_Return, MenuChoice::see_actions, true},
      {kMenuDone, Qt::Key_Return, MenuChoice::done, true},
  };
  RootWindow root;
  root.show();
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.focus ? c.focus : "default");
    SCOPED_TRACE(c.key);
    SCOPED_TRACE(c.escape_first ? "after Escape" : "");
    UiScript script;
    script.on_window(QString::fromLatin1(kMenuTitle), [&c](QWidget* w) {
      if (c.escape_first) {
        test::press(w, Qt::Key_Escape);
        QApplication::processEvents();
        if (!w->isVisible()) {
          ADD_FAILURE() << "Escape closed the main menu";
          return;
        }
      }
      if (c.focus && !test::tab_to_button(w, QString::fromLatin1(c.focus))) {
        ADD_FAILURE() << "Tab does not reach " << c.focus;
        w->close();
        return;
      }
      test::press(w, c.key);
    });
    script.start();
    EXPECT_EQ(run_main_menu(&root), c.expected);
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  }
  // The close box still ends the tool.
  UiScript script;
  script.on_window(QString::fromLatin1(kMenuTitle), [](QWidget* w) { w->close(); });
  script.start();
  EXPECT_EQ(run_main_menu(&root), MenuChoice::closed);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
}

// Every menu reached by Tab and changed by the arrow keys; Return on "Done" ends it.
TEST(KeyboardShell, OptionsChangedByArrowsAndDoneByReturn) {
  config::ConfigDict popts;
  OptionsDialog dialog(nullptr, popts);
  UiScript script;
  script.on_window(QString::fromLatin1(kOptionsTitle), [&dialog](QWidget* w) {
    for (int i = 0; i < static_cast<int>(config::OPTIONMENUS.size()); ++i) {
      if (!test::tab_to(w, dialog.menu(i))) {
        ADD_FAILURE() << "Tab does not reach menu " << i;
        break;
      }
      test::press(w, Qt::Key_Down);
    }
    if (!test::tab_to_button(w, QStringLiteral("Done"))) ADD_FAILURE() << "Tab does not reach Done";
    test::press(w, Qt::Key_Return);
  });
  script.start();
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  dialog.store(popts);
  for (const auto& m : config::OPTIONMENUS) EXPECT_EQ(popts.value_or(m.key, ""), "1") << m.key;
}

// A new folder's name typed into the chooser and Return: that folder is made and taken.
TEST(KeyboardShell, DestinationTypedAndTakenByReturn) {
  pravex::test::TempDir dir;
  config::Edict edict = config::default_edict(dir.path());
  edict.EXPORTPATH = dir.path();
  UiScript script;
  script.on_window(QString::fromLatin1(kDestinationTitle), [](QWidget* w) {
    auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr || !test::tab_to(w, name)) {
      ADD_FAILURE() << "Tab does not reach the name field";
      w->close();
      return;
    }
    test::type(w, QStringLiteral("listings"));
    test::press(w, Qt::Key_Return);
  });
  script.start();
  const auto chosen = SelectDestination(nullptr, edict);
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(fs::weakly_canonical(*chosen), fs::weakly_canonical(dir / "listings"));
  EXPECT_TRUE(fs::is_directory(dir / "listings"));
}

}  // namespace
}  // namespace pravex::gui
