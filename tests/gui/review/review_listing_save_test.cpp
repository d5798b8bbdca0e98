// The review's listing pane writes its listing as the viewer does: "Save..." into the
// folder the user chooses, with the box naming the file.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "gui/common/qt_paths.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_window.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// The script's two answers are set up and started before the click, because the folder chooser and
// the message box appear while the click is being handled. By the time the click returns, both
// must have been answered, which finished() checks.
TEST(ReviewListingSave, SaveInTheListingPaneWritesTheListing) {
  pravex::test::TempDir dir;
  const fs::path path = test::put_review_recording(dir / "24032501.RAW");
  // The folder must exist before the chooser enters it. It also keeps the recording out of the
  // count below.
  fs::create_directories(dir / "out");
  auto loaded = review::load_review(path);
  ASSERT_TRUE(loaded) << loaded.outcome.message();
  ReviewWindow window(nullptr, std::move(*loaded.value));
  window.show();
  QPushButton* save = window.listing()->save_button();
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->isVisible());
  QString told;
  UiScript script;
  script.on(
      "folder chooser", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
      [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        d->setDirectory(to_qstring(dir / "out"));
        // QFileDialog's accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
      });
  script.on(
      "written", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&](QWidget* w) {
        // The text is copied before the box closes, for the checks after the click.
        told = qobject_cast<QMessageBox*>(w)->text();
        qobject_cast<QMessageBox*>(w)->accept();
      });
  script.start();
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  std::size_t written = 0;
  // Adds 1 for each file that has content, so an empty file does not count as written.
  for (const auto& e : fs::directory_iterator(dir / "out")) written += fs::file_size(e.path()) > 0;
  EXPECT_EQ(written, 1u) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("out"))) << told.toStdString();
}

}  // namespace
}  // namespace pravex::gui
