// The tool shell's windows as a screen reader meets them: every control Tab reaches has
// a name, and the texts a window shows are readable.
#include <gtest/gtest.h>

#include <QComboBox>

#include "../common/accessibility_walk.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/viewer/viewer.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

TEST(AccessibilityShell, EveryControlHasAName) {
  pravex::test::TempDir dir;
  config::Edict edict = config::default_edict(dir.path());
  edict.EXPORTPATH = dir.path();
  RootWindow root;
  root.show();
  const std::vector<test::WindowCase> cases = {
      {"main menu", QString::fromLatin1(kMenuTitle), [&root] { run_main_menu(&root); }},
      {"options", QString::fromLatin1(kOptionsTitle),
       [] {
         OptionsDialog d(nullptr, config::ConfigDict{});
         d.exec();
       },
       [](QWidget* w) {
         // Each menu carries what it chooses, not only its current item.
         // A screen reader on Linux is given the current item as the name: what the menu
         // chooses must reach it as the description.
         for (QComboBox* menu : w->findChildren<QComboBox*>()) {
           EXPECT_FALSE(menu->accessibleName().isEmpty());
           const QString told = test::accessible_text(menu, QAccessible::Name) + QLatin1Char(' ') +
                                test::accessible_text(menu, QAccessible::Description);
           EXPECT_TRUE(told.contains(menu->accessibleName())) << told.toStdString();
         }
       }},
      {"destination chooser", QString::fromLatin1(kDestinationTitle),
       [&edict] { (void)SelectDestination(nullptr, edict); }},
      {"viewer", QStringLiteral("Listing"),
       [] { show_viewer(nullptr, " 0:00.00 Run\r\n", QStringLiteral("Listing")); }},
  };
  for (const auto& c : cases) test::check_window_names(c);
}

}  // namespace
}  // namespace pravex::gui
