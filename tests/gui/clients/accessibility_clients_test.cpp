// The client windows as a screen reader meets them: the client list, the code, name and
// date prompts (each entry named by its question), the sex and protocol questions.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "../common/accessibility_walk.hpp"
#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "existing_client.hpp"
#include "gui/clients/client_prompts.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/clients/protocol_dialogs.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

// Opens each client window in turn through test::check_window_names, against a temporary
// installation that holds a single client record. Each case pairs a label and an expected title
// with a callable that opens the window, and the three prompts add a check that the entry is
// announced by its question. The record has to be written before the client list opens, and the
// root window is the parent of every dialog.
TEST(AccessibilityClients, EveryControlHasAName) {
  pravex::test::TempDir dir;
  const config::Edict edict = config::default_edict(dir.path());
  test::put_existing_client(edict);
  RootWindow root;
  // The inner lambda keeps its own copy of the question, because it is called long after
  // entry_named has returned and a reference to the parameter would dangle.
  const auto entry_named = [](const QString& question) {
    return [question](QWidget* w) {
      auto* entry = w->findChild<QLineEdit*>();
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(test::accessible_text(entry, QAccessible::Name), question);
    };
  };
  // The openers capture root and edict by reference, so the cases may only be run while both are
  // in scope.
  const std::vector<test::WindowCase> cases = {
      {"client list", QStringLiteral("Select client"), [&] { (void)SelectClient(&root, false, &edict); }},
      {"code prompt", QString::fromLatin1(kCreateClientTitle),
       [&] {
         // ABC is only a line in the reference list here; the set of existing codes is left empty.
         CodePromptDialog p(&root, QString::fromLatin1(kCreateClientTitle), QFont(), {QStringLiteral("ABC")}, {});
         (void)p.ask();
       },
       entry_named(QString::fromLatin1(kCreateClientTitle))},
      {"name prompt", QString::fromLatin1(kFullNameTitle) + "ABC",
       [&] { (void)make_name_prompt(&root, QStringLiteral("ABC"), QString())->ask(); },
       entry_named(QString::fromLatin1(kFullNameTitle) + "ABC")},
      {"date prompt", QString::fromLatin1(kDateTitle) + "ABC",
       [&] { (void)make_date_prompt(&root, QStringLiteral("ABC"), QString())->ask(); },
       entry_named(QString::fromLatin1(kDateTitle) + "ABC")},
      {"sex question", QStringLiteral("Sex"),
       [&] {
         MessageDialog m(&root, QStringLiteral("Sex"), QStringLiteral("Current setting is Male"),
                         {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Cancel")});
         m.run();
       }},
      {"protocol question", QStringLiteral("Choosing protocol class"), [&] { (void)SelectProtocol(&root); }},
  };
  for (const auto& c : cases) test::check_window_names(c);
  // Takes no argument, so what it resets lives outside this test and could otherwise carry over
  // into the next one.
  clients::ResetEdict();
}

}  // namespace
}  // namespace pravex::gui
