// Recording selection on the demo installation: real sessions of several formats.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "../clients/modal_answer.hpp"
#include "common/paths.hpp"
#include "demo/demo.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/select_file.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

// The class filter must leave just the four SMR recordings of this client, and the chosen path
// must lead to a real file even where its letter case differs from the name on disk.
TEST(SelectFileDemo, ClientRecordingsOfOneClassAndAnOpenablePath) {
  pravex::test::TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir.path(), 1));
  const config::Edict edict = config::default_edict(dir.path());
  RootWindow root;

  QStringList lines;
  auto a = test::answer<ListDialog>([&](ListDialog* d) {
    // The rows are copied before the click, because the click ends the dialog.
    for (int i = 0; i < d->list()->count(); ++i) lines << d->list()->item(i)->text();
    d->list()->setCurrentRow(d->list()->count() - 1);
    QTest::mouseClick(d->button("Entire file"), Qt::LeftButton);
  });
  const auto result =
      SelectFile(&root, "raw", edict, edict.RAWPATH / "JDOE", std::string("SMR"), "Select file to replay", 0, 1);

  ASSERT_EQ(lines.size(), 4);
  for (const QString& l : lines) EXPECT_TRUE(l.startsWith("smr  ")) << l.toStdString();
  ASSERT_TRUE(result.path);
  EXPECT_TRUE(common::resolve_nocase(*result.path)) << result.path->string();
  EXPECT_EQ(result.start, 0);
  // Called with a last argument of 1, the picker gives 0 for the end and not the recording's
  // length, which the full mode with 0 does return.
  EXPECT_EQ(result.end, 0);
  EXPECT_EQ(result.modified, 0);
}

}  // namespace
}  // namespace pravex::gui
