// A start where no installation is found: the box offers to choose the installation folder
// (remembered for the next start) or to open a recording, and comes back after either way
// that does not go on; the review's File menu opens other recordings and recent ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "clients/environment.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/recording_dialog.hpp"
#include "gui/common/remembered_choices.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/review/review_window.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/installation_choice.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/startup.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

bool is_installation_box(QWidget* w) {
  return qobject_cast<QMessageBox*>(w) != nullptr && w->windowTitle() == QString::fromLatin1(kInstallationTitle);
}
bool is_file_dialog(QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }
bool is_review(QWidget* w) { return qobject_cast<ReviewWindow*>(w) != nullptr; }

// Picks `path` in the file dialog as a person does: types its full path into the name
// field and presses Return (a folder in the folder chooser: goes there and chooses it).
void pick(QWidget* w, const fs::path& path) {
  auto* d = qobject_cast<QFileDialog*>(w);
  auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  if (d->fileMode() == QFileDialog::Directory) {
    d->setDirectory(to_qstring(path));
    name->clear();
    QMetaObject::invokeMethod(d, "accept");
    return;
  }
  name->setText(to_qstring(path));
  QTest::keyClick(name, Qt::Key_Return);
}

// The file names the dialog lists as choosable in the folder it shows, once its list has
// settled (the folder is read in the background).
QStringList listed_files(QWidget* w, qsizetype expected) {
  auto* dialog = qobject_cast<QFileDialog*>(w);
  // A platform's own dialog would match the filter by the platform's case rule (exact case
  // on Linux's desktops), which a test without a desktop cannot see: it must be Qt's own,
  // matching without regard to case.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_FALSE(dialog->filter().testFlag(QDir::CaseSensitive));
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (view == nullptr) return {QStringLiteral("(no list view)")};
  const auto names = [view] {
    QStringList out;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      const QModelIndex index = view->model()->index(row, 0, root);
      if (view->model()->flags(index).testFlag(Qt::ItemIsEnabled)) out << index.data().toString();
    }
    out.sort();
    return out;
  };
  wait_until([&] { return names().size() >= expected; }, 3000);
  return names();
}

void forget_everything() {
  QSettings(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                .filePath(QStringLiteral("pravex/pravex.ini")),
            QSettings::IniFormat)
      .clear();
}

TEST(NoInstallation, ChosenFolderIsUsedAndRemembered) {
  forget_everything();
  pravex::test::TempDir dir;
  fs::create_directories(dir / "not-the-suite");
  fs::create_directories(dir / "Vantor" / "CLIENTS");
  fs::create_directories(dir / "Vantor" / "Utilities");  // where the options are written
  QStringList texts;
  QStringList buttons;
  UiScript script(8000);
  const auto box_step = [&](QWidget* w) {
    texts << qobject_cast<QMessageBox*>(w)->text();
    for (auto* b : qobject_cast<QMessageBox*>(w)->buttons()) buttons << b->text();
    click_button(w, QString::fromLatin1(kChooseInstallation));
  };
  script.on("installation box", is_installation_box, box_step);
  script.on("folder dialog", is_file_dialog, [&](QWidget* w) { pick(w, dir / "not-the-suite"); });
  // A folder that is no installation: the box again, naming it.
  script.on("installation box again", is_installation_box, box_step);
  script.on("folder dialog again", is_file_dialog, [&](QWidget* w) { pick(w, dir / "Vantor"); });
  script.on_window(QString::fromLatin1(kMenuTitle), [](QWidget* w) { w->close(); });
  script.start();
  RootWindow root;
  ShellState state;
  pravex_main(root, dir / "missing", std::nullopt, default_services(), &state);
  clients::ResetEdict();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].contains(to_qstring(dir / "missing"))) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].contains(to_qstring(dir / "not-the-suite"))) << texts[1].toStdString();
  EXPECT_TRUE(buttons.contains(QString::fromLatin1(kOpenRecording)));
  EXPECT_TRUE(buttons.contains(QString::fromLatin1(kGoOnWithDefaults)));
  EXPECT_EQ(state.edict.DATAPATH, dir / "Vantor" / "CLIENTS");
  EXPECT_EQ(remembered_installation(), fs::absolute(dir / "Vantor"));
  // The next start without --install-dir takes it; one naming a folder keeps that folder.
  EXPECT_EQ(starting_installation(dir / "missing", false), fs::absolute(dir / "Vantor"));
  EXPECT_EQ(starting_installation(dir / "missing", true), dir / "missing");
  fs::remove_all(dir / "Vantor");
  EXPECT_EQ(starting_installation(dir / "missing", false), dir / "missing");
  forget_everything();
}

TEST(NoInstallation, OpenARecordingReviewsItAndComesBack) {
  forget_everything();
  pravex::test::TempDir dir;
  const fs::path recording = test::put_review_recording(dir / "24032501.RAW");
  QString reviewed;
  UiScript script(8000);
  script.on("installation box", is_installation_box,
            [](QWidget* w) { click_button(w, QString::fromLatin1(kOpenRecording)); });
  script.on("file dialog", is_file_dialog, [&](QWidget* w) { pick(w, recording); });
  script.on("review", is_review, [&](QWidget* w) {
    reviewed = w->windowTitle();
    QTest::keyClick(qobject_cast<ReviewWindow*>(w)->traces(), Qt::Key_Escape);
  });
  script.on("installation box again", is_installation_box,
            [](QWidget* w) { click_button(w, QString::fromLatin1(kGoOnWithDefaults)); });
  script.on_window(QString::fromLatin1(kMenuTitle), [](QWidget* w) { w->close(); });
  script.start();
  RootWindow root;
  ShellState state;
  pravex_main(root, dir / "missing", std::nullopt, default_services(), &state);
  clients::ResetEdict();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(reviewed.startsWith(QStringLiteral("24032501.RAW"))) << reviewed.toStdString();
  EXPECT_EQ(state.edict.DATAPATH, dir / "missing" / "CLIENTS");
  forget_everything();
}

TEST(ReviewFileMenu, CtrlOOpensAnotherRecordingAndRecentOnesStayListed) {
  forget_everything();
  pravex::test::TempDir dir;
  const fs::path first = test::put_review_recording(dir / "FIRST.RAW");
  const fs::path second = test::put_review_recording(dir / "SECOND.RAW");
  pravex::test::write_bytes(dir / "BROKEN.RAW", "RAWD and nothing more");
  QStringList titles;
  QString refused;
  QStringList recent;
  UiScript script(8000);
  script.on("first review", is_review, [&](QWidget* w) {
    titles << w->windowTitle();
    QTest::keyClick(qobject_cast<ReviewWindow*>(w)->traces(), Qt::Key_O, Qt::ControlModifier);
  });
  // A recording that cannot be shown leaves the window as it is.
  script.on("file dialog", is_file_dialog, [&](QWidget* w) { pick(w, dir / "BROKEN.RAW"); });
  script.on(
      "refusal", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
      [&](QWidget* w) {
        refused = qobject_cast<QMessageBox*>(w)->text();
        click_button(w, QStringLiteral("OK"));
        // Then File > Open again, from the menu.
        QTimer::singleShot(0, [] {
          for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<ReviewWindow*>(top); r && r->isVisible())
              r->findChild<QAction*>(QStringLiteral("open_recording"))->trigger();
        });
      });
  script.on("file dialog again", is_file_dialog, [&](QWidget* w) { pick(w, second); });
  script.on("second review", is_review, [&](QWidget* w) {
    titles << w->windowTitle();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("recent_recordings"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) recent << a->text();
    w->close();
  });
  script.start();
  RootWindow root;
  std::ostringstream err;
  ReviewRequest request;
  request.file = first;
  EXPECT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  ASSERT_EQ(titles.size(), 2);
  EXPECT_TRUE(titles[0].startsWith(QStringLiteral("FIRST.RAW")));
  EXPECT_TRUE(titles[1].startsWith(QStringLiteral("SECOND.RAW")));
  EXPECT_TRUE(refused.contains(QStringLiteral("BROKEN.RAW"))) << refused.toStdString();
  EXPECT_EQ(recent, QStringList({QStringLiteral("&1 SECOND.RAW"), QStringLiteral("&2 FIRST.RAW")}));
  forget_everything();
}

// The suite's names resolve without regard to case: both ways to open a recording list
// "x.Raw" and "x.raw" as well as "x.RAW", and nothing else.
TEST(OpenRecordingDialog, ListsRecordingsOfEveryCase) {
  forget_everything();
  pravex::test::TempDir dir;
  const fs::path folder = dir / "recordings";
  fs::create_directories(folder);
  const fs::path first = test::put_review_recording(folder / "FIRST.RAW");
  for (const char* name : {"lower.raw", "mixed.Raw", "notes.txt", "upper.RAW"})
    pravex::test::write_bytes(folder / name, "x");
  const QStringList expected = {QStringLiteral("FIRST.RAW"), QStringLiteral("lower.raw"), QStringLiteral("mixed.Raw"),
                                QStringLiteral("upper.RAW")};
  const auto in_folder = [&](QWidget* w) {
    return is_file_dialog(w) && qobject_cast<QFileDialog*>(w)->directory() == QDir(to_qstring(folder));
  };

  // Where no installation is found ("Open a recording..." starts in the folder tried).
  QStringList from_start;
  UiScript script(8000);
  script.on("installation box", is_installation_box,
            [](QWidget* w) { click_button(w, QString::fromLatin1(kOpenRecording)); });
  script.on("file dialog", is_file_dialog, [&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    EXPECT_EQ(d->windowTitle(), QString::fromLatin1(kOpenRecordingTitle));
    d->setDirectory(to_qstring(folder));
    from_start = listed_files(w, expected.size());
    d->reject();
  });
  script.on("installation box again", is_installation_box,
            [](QWidget* w) { click_button(w, QString::fromLatin1(kGoOnWithDefaults)); });
  script.on_window(QString::fromLatin1(kMenuTitle), [](QWidget* w) { w->close(); });
  script.start();
  {
    RootWindow root;
    ShellState state;
    pravex_main(root, dir / "missing", std::nullopt, default_services(), &state);
    clients::ResetEdict();
  }
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(from_start, expected);

  // The review's File > Open, by Ctrl+O (starts in the shown recording's folder).
  QStringList from_review;
  UiScript review_script(8000);
  review_script.on("review", is_review, [](QWidget* w) {
    QTest::keyClick(qobject_cast<ReviewWindow*>(w)->traces(), Qt::Key_O, Qt::ControlModifier);
  });
  review_script.on("file dialog", in_folder, [&](QWidget* w) {
    from_review = listed_files(w, expected.size());
    qobject_cast<QFileDialog*>(w)->reject();
    QTimer::singleShot(0, [] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<ReviewWindow*>(top); r && r->isVisible()) r->close();
    });
  });
  review_script.start();
  RootWindow root;
  std::ostringstream err;
  ReviewRequest request;
  request.file = first;
  EXPECT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  ASSERT_TRUE(review_script.finished()) << review_script.failure().toStdString();
  EXPECT_EQ(from_review, expected);
  forget_everything();
}

}  // namespace
}  // namespace pravex::gui
