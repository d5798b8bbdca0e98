// Archived clients, over the demo installation's archive.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "clients/environment.hpp"
#include "demo/demo.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/root_window.hpp"
#include "modal_answer.hpp"
#include "shown_windows.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

using test::answer;

// Runs the archive selection against a demo installation built in a temporary directory, which
// each test has to create before it asks. An answer queued beforehand reads the list and ends it,
// and the returned record is checked afterwards. The destructor resets the clients environment
// while the directory still exists, because its body runs before the members are destroyed.
class SelectArchive : public ::testing::Test {
 protected:
  SelectArchive() : edict(config::default_edict(dir.path())) {}
  ~SelectArchive() override { clients::ResetEdict(); }
  pravex::test::TempDir dir;
  config::Edict edict;
  RootWindow root;
};

TEST_F(SelectArchive, ArchivedClientLineAndChoice) {
  ASSERT_TRUE(demo::make_demo_installation(dir.path(), 1));
  // A broken archive next to it is left out of the list.
  pravex::test::write_bytes(edict.ARCHIVES / "broken.zip", "not a zip archive");

  test::ShownWindows shown;
  QStringList lines;
  QString geometry, title;
  auto a = answer<ListDialog>([&](ListDialog* d) {
    QTest::qWait(10);
    for (int i = 0; i < d->list()->count(); ++i) lines << d->list()->item(i)->text();
    geometry = current_geometry_text(d);
    title = d->windowTitle();
    d->list()->setCurrentRow(0);
    QTest::mouseClick(d->button("OK"), Qt::LeftButton);
  });
  const auto chosen = SelectArchiveClient(&root, true, &edict, true);

  ASSERT_EQ(lines.size(), 1);
  // The code is padded to 32 characters and followed by two spaces, 34 in all, so a longer line
  // proves that more text follows the code.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("%1  ").arg("OLDCLIENT", -32))) << lines[0].toStdString();
  EXPECT_GT(lines[0].size(), 34);
  EXPECT_EQ(title, "Select client");
  EXPECT_EQ(geometry, "800x510+0+25");
  EXPECT_EQ(shown.busy_texts(), QStringList({"Busy examining client files..."}));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, config::ConfigDict({{"client.clientid", "OLDCLIENT"}}));
}

TEST_F(SelectArchive, CancelAndCloseGiveNothing) {
  ASSERT_TRUE(demo::make_demo_installation(dir.path(), 1));
  for (bool close : {false, true}) {
    auto a = answer<ListDialog>([&](ListDialog* d) {
      // A line is selected before either ending, so the empty result comes from the way of ending
      // and not from a missing selection.
      d->list()->setCurrentRow(0);
      if (close) {
        d->close();
      } else {
        QTest::mouseClick(d->button("Cancel"), Qt::LeftButton);
      }
    });
    EXPECT_FALSE(SelectArchiveClient(&root, false, &edict));
  }
}

}  // namespace
}  // namespace pravex::gui
