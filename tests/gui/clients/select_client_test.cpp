// Client selection over a small installation: the list the user sees and what each way
// of answering returns.
#include "gui/clients/select_client.hpp"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "clients/records.hpp"
#include "config/ini.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/root_window.hpp"
#include "modal_answer.hpp"
#include "shown_windows.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using test::answer;

// Runs SelectClient against three small client folders and compares the list shown with the record
// returned. The fixture writes the records but no index, so the first selection in a test has to
// build it unless the test does so itself. Each test queues an answer, calls SelectClient, which
// waits in the dialog, and then checks what the answer saw and what came back. Some tests go on to
// read the record and index from disk, or the windows shown meanwhile.
constexpr const char* kGuidOne = "AAAAAAAAAAAAAAAAAAAAAA";
constexpr const char* kGuidTwo = "BBBBBBBBBBBBBBBBBBBBBB";

// Writes the CLIENT record and one stage file in a folder for each class; those folders are what
// gives a client its lines in the protocol column. Without a guid the key is left out altogether,
// not stored empty. Calling it again for the same code replaces the record but does not remove
// class folders written earlier.
void write_client(const fs::path& data, const std::string& code, const std::string& name,
                  const std::optional<std::string>& guid, const std::vector<std::string>& classes) {
  config::ConfigDict d;
  d.set("client.clientid", code);
  d.set("client.fullname", name);
  if (guid) d.set("client.xguid", *guid);
  pravex::test::write_bytes(data / code / "CLIENT", config::ConfigText(d));
  for (const std::string& c : classes) pravex::test::write_bytes(data / code / c / "Stages.5", "stage");
}

// Negative widths pad on the right: the class takes 5 characters and the code 32, then one space,
// so the name starts at offset 38.
QString line(const QString& cls, const QString& code, const QString& name) {
  return QStringLiteral("%1%2 %3").arg(cls, -5).arg(code, -32).arg(name);
}

// The plain click comes first because the view acts on a double click only at the line that was
// pressed last.
void double_click_row(QListWidget* list, int row) {
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList lines_of(const ListDialog* d) {
  QStringList out;
  for (int i = 0; i < d->list()->count(); ++i) out << d->list()->item(i)->text();
  return out;
}

// The clients cover one class, two classes and none. "Two" and "Zed" share a GUID on purpose or
// not, but differ in code, and both are still listed.
class SelectClientTest : public ::testing::Test {
 protected:
  SelectClientTest() : edict(config::default_edict(dir.path())) {
    write_client(edict.DATAPATH, "One", "Ann Lee", kGuidOne, {"SMR"});
    write_client(edict.DATAPATH, "Two", "Bo Chen", kGuidTwo, {"SMR", "AT"});
    write_client(edict.DATAPATH, "Zed", "No Classes", kGuidTwo, {});
  }
  ~SelectClientTest() override { clients::ResetEdict(); }

  pravex::test::TempDir dir;
  config::Edict edict;
  RootWindow root;
};

// With the protocol column there is one line for each class of a client, so "Two" appears twice
// and "Zed", which has no class folder, is left out.
TEST_F(SelectClientTest, ProtocolColumnLinesAndPcode) {
  QStringList shown;
  QString geometry, title;
  QFont font;
  int width_chars = 0;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    QTest::qWait(10);
    shown = lines_of(d);
    geometry = current_geometry_text(d);
    title = d->windowTitle();
    font = d->list()->font();
    width_chars = d->list()->widthChars();
    // Row 2 is the "AT" line of "Two". Row 1 is the same client under "SMR", so only the pcode in
    // the result shows that the chosen line decided the class.
    d->list()->setCurrentRow(2);
    QTest::mouseClick(d->button("OK"), Qt::LeftButton);
  });
  const auto chosen = SelectClient(&root, true, &edict, true);

  EXPECT_EQ(shown,
            QStringList({line("SMR", "One", "Ann Lee"), line("SMR", "Two", "Bo Chen"), line("AT", "Two", "Bo Chen")}));
  EXPECT_EQ(title, "Select client");
  EXPECT_EQ(geometry, "800x510+0+25");
  EXPECT_EQ(width_chars, 80);
  EXPECT_EQ(font.family(), fixed_font().family());
  EXPECT_EQ(font.pointSize(), 10);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->value_or("client.clientid", ""), "Two");
  EXPECT_EQ(chosen->value_or("client.fullname", ""), "Bo Chen");
  EXPECT_EQ(chosen->value_or("pcode", ""), "AT");
  EXPECT_TRUE(chosen->contains("__filename"));
  // The environment passed in stays the module's.
  EXPECT_EQ(clients::localedict().DATAPATH, edict.DATAPATH);
}

// Without the column each client has one line, "Zed" included, and the result has no pcode because
// no class was chosen.
TEST_F(SelectClientTest, WithoutProtocolColumnOneLinePerClient) {
  QStringList shown;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    shown = lines_of(d);
    double_click_row(d->list(), 0);
  });
  const auto chosen = SelectClient(&root, false, &edict);
  EXPECT_EQ(shown,
            QStringList({QStringLiteral("%1 Ann Lee").arg("One", -32), QStringLiteral("%1 Bo Chen").arg("Two", -32),
                         QStringLiteral("%1 No Classes").arg("Zed", -32)}));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->value_or("client.clientid", ""), "One");
  EXPECT_FALSE(chosen->contains("pcode"));
}

// The list opens with its first line selected, so OK gives nothing only after the selection is
// cleared. Cancel and the close box must give nothing although a line is selected.
TEST_F(SelectClientTest, EveryOtherEndingGivesNothing) {
  const std::vector<std::pair<const char*, std::function<void(ListDialog*)>>> endings = {
      {"Cancel with a line",
       [](ListDialog* d) {
         d->list()->setCurrentRow(0);
         QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
       }},
      {"close box with a line",
       [](ListDialog* d) {
         d->list()->setCurrentRow(0);
         d->close();
       }},
      {"OK without a line",
       [](ListDialog* d) {
         d->list()->clearSelection();  // the first line starts selected
         QTest::mouseClick(d->button("OK"), Qt::LeftButton);
       }},
      {"Escape", [](ListDialog* d) { QTest::keyClick(d->list(), Qt::Key_Escape); }},
  };
  for (const auto& [name, act] : endings) {
    SCOPED_TRACE(name);
    auto a = answer<ListDialog>(act);
    EXPECT_FALSE(SelectClient(&root, true, &edict, true));
    // An empty result alone would also fit a call that returned without opening the list; this
    // shows that the dialog appeared and was answered.
    EXPECT_TRUE(a->answered());
  }
}

TEST_F(SelectClientTest, PreviousClientIsPreselectedAndReturnTakesIt) {
  config::ConfigDict previous;
  previous.set("client.clientid", "Two");
  previous.set("client.fullname", "Bo Chen");
  previous.set("client.xguid", kGuidTwo);

  SelectClientExtras extras;
  extras.previous = previous;
  extras.previous_class = "AT";
  // Starts at -2 to tell an answer that never ran from -1, which means that not exactly one line
  // was selected.
  int selected = -2;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    const auto items = d->list()->selectedItems();
    selected = items.size() == 1 ? d->list()->row(items.front()) : -1;
    QTest::keyClick(d->list(), Qt::Key_Return);
  });
  // Client and class together pick the line: "Two" with "AT" is row 2, while "Two" with "SMR"
  // would be row 1. Return then takes the line without any click.
  const auto chosen = SelectClient(&root, true, &edict, true, extras);
  EXPECT_EQ(selected, 2);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->value_or("pcode", ""), "AT");

  // A class the client has no line for: nothing preselected.
  extras.previous_class = "EXP";
  auto b = answer<ListDialog>([&](ListDialog* d) {
    // From here on the variable holds the number of selected lines and no longer a row, so 0 means
    // that nothing is selected.
    selected = static_cast<int>(d->list()->selectedItems().size());
    QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(SelectClient(&root, true, &edict, true, extras));
  EXPECT_EQ(selected, 0);
}

TEST_F(SelectClientTest, MissingGuidIsBackFilledIntoFileAndIndex) {
  // The index already lists the client; its record then loses the GUID (an old file).
  clients::NewClientIndexNeeded(nullptr, edict, 1);
  // This must come after the index is built; otherwise the index would be made from a record that
  // already lacks the GUID.
  write_client(edict.DATAPATH, "One", "Ann Lee", std::nullopt, {"SMR"});

  auto a = answer<ListDialog>([](ListDialog* d) { double_click_row(d->list(), 0); });
  const auto chosen = SelectClient(&root, true, &edict, true);
  ASSERT_TRUE(chosen);
  const std::string guid = chosen->value_or("client.xguid", "");
  EXPECT_FALSE(guid.empty());
  const auto record = clients::ReadClientFile(edict.DATAPATH / "One" / "CLIENT");
  ASSERT_TRUE(record);
  // Compared with the returned GUID and not with kGuidOne, so what is required is that result,
  // record and index agree. The name is checked as well, because filling in the GUID must not lose
  // other fields.
  EXPECT_EQ(record->value_or("client.xguid", ""), guid);
  EXPECT_EQ(record->value_or("client.fullname", ""), "Ann Lee");
  const auto index = clients::detail::loadCdict(nullptr, edict);
  ASSERT_TRUE(index.contains("One"));
  EXPECT_EQ(index.find("One")->guid, guid);
}

// Each block has its own recorder, so the busy text from the first call cannot appear in the
// second record. The order matters: the first call leaves the index behind that spares the second
// one the rebuild.
TEST_F(SelectClientTest, BusyWindowOnlyWhileTheIndexIsRebuilt) {
  {
    test::ShownWindows shown;
    auto a = answer<ListDialog>([](ListDialog* d) { QTest::mouseClick(d->button("Cancel"), Qt::LeftButton); });
    SelectClient(&root, true, &edict, true);
    EXPECT_EQ(shown.busy_texts(), QStringList({"Busy examining client files..."}));
  }
  {
    test::ShownWindows shown;
    auto a = answer<ListDialog>([](ListDialog* d) { QTest::mouseClick(d->button("Cancel"), Qt::LeftButton); });
    SelectClient(&root, true, &edict, true);
    EXPECT_TRUE(shown.busy_texts().empty());  // the index file is there now
  }
}

// Two answers wait at the same time, and each accepts only its own dialog type. While the message
// box is open, the list's answer keeps polling without acting, then takes over when the list
// appears.
TEST_F(SelectClientTest, EmptyListShowsAnEmptyDialog) {
  config::Edict empty = config::default_edict(dir.path() / "nowhere");
  // Starting at -1 separates a list that never opened from one that opened with no lines.
  int count = -1;
  // No client folder: the index cannot be written, which is said once before the list.
  QString told;
  auto m = answer<QMessageBox>([&](QMessageBox* d) {
    told = d->windowTitle();
    d->accept();
  });
  auto a = answer<ListDialog>([&](ListDialog* d) {
    count = d->list()->count();
    QTest::mouseClick(d->button("OK"), Qt::LeftButton);
  });
  EXPECT_FALSE(SelectClient(&root, true, &empty, true));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(told, QStringLiteral("Client files"));
}

}  // namespace
}  // namespace pravex::gui
