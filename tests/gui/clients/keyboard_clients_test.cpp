// Client creation and editing by keyboard alone: Return presses the focused button, so a
// user who tabbed to "Cancel" never gets a write and one who tabbed to "Female" gets "F".
#include <gtest/gtest.h>

#include <QTest>

#include "../common/keyboard.hpp"
#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "clients/records.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

const QString kNameTitle = QStringLiteral("Entering full name for client ID ");
const QString kDateTitle = QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for ");
const QString kSexTitle = QStringLiteral("Entering Client Biological Sex for ");

class KeyboardClients : public ::testing::Test {
 protected:
  KeyboardClients() : edict(config::default_edict(dir.path())) {
    config::ConfigDict d;
    d.set("client.clientid", "ABC");
    d.set("client.fullname", "Existing Person");
    d.set("client.dateofbirth", "3/7/1990");
    d.set("client.biologicalsex", "F");
    d.set("client.xguid", "28S5CW4SPH6WX0938MKQKAWDVU");
    pravex::test::write_bytes(edict.DATAPATH / "ABC" / "CLIENT", config::ConfigText(d));
    clients::makeClist(nullptr, edict, false);
  }
  ~KeyboardClients() override { clients::ResetEdict(); }

  pravex::test::TempDir dir;
  config::Edict edict;
  RootWindow root;
};

// Each prompt of the edit chain: tab to "Cancel", press Return.  The record and the index
// stay byte for byte what they were.
TEST_F(KeyboardClients, ReturnOnFocusedCancelNeverWrites) {
  const std::string record = pravex::test::read_bytes(edict.DATAPATH / "ABC" / "CLIENT");
  const std::string index = pravex::test::read_bytes(edict.DATAPATH / "Clients.index");
  const QString titles[] = {kNameTitle, kDateTitle, kSexTitle};
  for (int cancel_at = 0; cancel_at < 3; ++cancel_at) {
    SCOPED_TRACE(cancel_at);
    UiScript script;
    script.on_window(QStringLiteral("Select client"), [](QWidget* w) { test::press(w, Qt::Key_Return); });
    for (int step = 0; step <= cancel_at; ++step) {
      script.on_window(titles[step] + QStringLiteral("ABC"), [step, cancel_at](QWidget* w) {
        if (step < cancel_at) {
          test::press(w, Qt::Key_Return);  // in the entry: OK
          return;
        }
        if (!test::tab_to_button(w, QStringLiteral("Cancel"))) {
          ADD_FAILURE() << "Tab does not reach Cancel";
          w->close();
          return;
        }
        test::press(w, Qt::Key_Return);
      });
    }
    script.start();
    EditClient(&root, edict);
    EXPECT_TRUE(script.finished()) << script.failure().toStdString();
    EXPECT_EQ(pravex::test::read_bytes(edict.DATAPATH / "ABC" / "CLIENT"), record);
    EXPECT_EQ(pravex::test::read_bytes(edict.DATAPATH / "Clients.index"), index);
  }
}

// The whole creation by keys: type the code, the name and the date, each ended by
// Return; Tab to "Female" and Return.
TEST_F(KeyboardClients, NewClientByKeysStoresTheFocusedSex) {
  UiScript script;
  script.on_window(QStringLiteral("Creating a new client..."), [](QWidget* w) {
    test::type(w, QStringLiteral("kb1"));
    test::press(w, Qt::Key_Return);
  });
  script.on_window(kNameTitle + QStringLiteral("kb1"), [](QWidget* w) {
    test::type(w, QStringLiteral("Kay Bee"));
    test::press(w, Qt::Key_Return);
  });
  script.on_window(kDateTitle + QStringLiteral("kb1"), [](QWidget* w) {
    test::type(w, QStringLiteral("4/5/1980"));
    test::press(w, Qt::Key_Return);
  });
  script.on_window(kSexTitle + QStringLiteral("kb1"), [](QWidget* w) {
    if (!test::tab_to_button(w, QStringLiteral("Female"))) ADD_FAILURE() << "Tab does not reach Female";
    test::press(w, Qt::Key_Return);
  });
  script.on_window(QString::fromLatin1(kClientCreatedTitle), [](QWidget* w) { test::press(w, Qt::Key_Return); });
  script.start();
  const auto made = CreateNewClient(&root, edict);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  ASSERT_TRUE(made);
  const auto back = clients::GetClientFile(edict.DATAPATH / "kb1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->value_or("client.fullname", ""), "Kay Bee");
  EXPECT_EQ(back->value_or("client.dateofbirth", ""), "4/5/1980");
  EXPECT_EQ(back->value_or("client.biologicalsex", ""), "F");
}

// Escape is Cancel in every prompt: creation ends with nothing made.
TEST_F(KeyboardClients, EscapeCancelsCreation) {
  UiScript script;
  script.on_window(QStringLiteral("Creating a new client..."), [](QWidget* w) {
    test::type(w, QStringLiteral("esc1"));
    test::press(w, Qt::Key_Return);
  });
  script.on_window(kNameTitle + QStringLiteral("esc1"), [](QWidget* w) { test::press(w, Qt::Key_Escape); });
  script.start();
  EXPECT_FALSE(CreateNewClient(&root, edict));
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_FALSE(fs::exists(edict.DATAPATH / "esc1"));
}

}  // namespace
}  // namespace pravex::gui
