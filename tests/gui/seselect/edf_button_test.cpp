// The range window's "EDF+..." button: the chosen range (or the whole recording) goes
// through a file dialog into an EDF+ file, and the window stays open for OK or Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "../clients/modal_answer.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/seselect/edf_save.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "range_fixture.hpp"
#include "rawfile/action_code.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// Answers the file dialog by typing `name` (empty: pressing Escape).
std::unique_ptr<test::ModalAnswer> answer_file_dialog(const QString& name) {
  // The caller must create the answer before the click that opens the dialog, because that click
  // does not return until the dialog is closed, and must keep the returned object alive until
  // then. The name is captured by value, as the handler runs after this function has returned.
  return std::make_unique<test::ModalAnswer>([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                             [name](QWidget* w) {
                                               if (name.isEmpty()) {
                                                 QTest::keyClick(w, Qt::Key_Escape);
                                                 return;
                                               }
                                               // "fileNameEdit" is the object name inside Qt's own
                                               // file dialog. A native platform dialog has no such
                                               // child, and the ASSERT then reports it.
                                               auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                               ASSERT_NE(edit, nullptr);
                                               edit->selectAll();
                                               QTest::keyClicks(edit, name);
                                               // The typed name is the dialog's choice; accepting it
                                               // is what Save does.
                                               auto* dialog = qobject_cast<QFileDialog*>(w);
                                               dialog->selectFile(edit->text());
                                               // Queued, so that the dialog closes from the event
                                               // loop after this handler has returned, and not
                                               // underneath it.
                                               QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                                             });
}

// Answers the box that says where the file went: keeps its text and presses OK, or
// "Show folder" with `show_folder`.
std::unique_ptr<test::ModalAnswer> answer_written(QString* text, bool show_folder = false) {
  return std::make_unique<test::ModalAnswer>(
      [](QWidget* w) {
        // Type and title are both compared, so this answer can be armed together with the one for
        // the file dialog without taking its window.
        return qobject_cast<QMessageBox*>(w) != nullptr && w->windowTitle() == QString::fromUtf8(kEdfDialogTitle);
      },
      [text, show_folder](QWidget* w) {
        // Read before the click, which closes the box. Callers that do not need the text pass
        // null.
        if (text) *text = qobject_cast<QMessageBox*>(w)->text();
        click_button(w, show_folder ? QString::fromLatin1(kShowFolderText) : QStringLiteral("OK"));
      });
}

// Takes the folder the desktop is asked to show, instead of a file manager.
class FolderCatcher : public QObject {
  Q_OBJECT
 public:
  // The handler is called by its name, so open has to be a slot known to the meta-object system.
  // That is why this class has Q_OBJECT and the file includes its own moc output at the end.
  FolderCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  // The handler is registered for the whole process. Without this, later file URLs would be sent
  // to a destroyed object.
  ~FolderCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QUrl shown;
 public slots:
  void open(const QUrl& url) { shown = url; }
};

class EdfButton : public ::testing::Test {
 protected:
  // The fixed part of an EDF header is its first 256 bytes, with text fields at fixed offsets that
  // the tests cut out by position.
  std::string header_of(const fs::path& file) { return pravex::test::read_bytes(file).substr(0, 256); }
  pravex::test::TempDir dir;
  RootWindow root;
};

TEST_F(EdfButton, SavesTheClickedRangeThenOkStillEnds) {
  const fs::path path = test::put_range_recording(dir / "R.RAW", {});
  const fs::path out = dir / "part.edf";
  bool answered = false;
  QString text;
  auto range = test::answer_range([&](RangeWindow* w) {
    text = w->edf_button()->text();
    // At 256 samples per second, sample 2560 is 10 s and sample 12800 is 50 s, so the left click
    // sets the beginning, the right click the end, and 40 s lie between them.
    test::click_at(w->plot(), Qt::LeftButton, test::at_sample(w, 2560));
    test::click_at(w->plot(), Qt::RightButton, test::at_sample(w, 12800));
    // Both answers are armed before the button is pressed, because that one click runs through the
    // file dialog and the box after it before it returns.
    auto dialog = answer_file_dialog(QString::fromStdString(out.string()));
    auto written = answer_written(nullptr);
    QTest::mouseClick(w->edf_button(), Qt::LeftButton);
    // Copied to a local of the test, because both answers are destroyed when this callback ends.
    answered = dialog->answered() && written->answered();
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  const SelectFileResult result = SelectRawRange(&root, path, kRangeOnly, nullptr, 0);
  EXPECT_TRUE(range->answered());
  EXPECT_TRUE(answered);
  EXPECT_EQ(text, QString::fromUtf8("EDF+\u2026"));
  // The clicked range is still reported to the caller after the export, so saving has not reset
  // it.
  EXPECT_EQ(result.modified, 1);
  ASSERT_TRUE(fs::exists(out));
  const std::string head = header_of(out);
  EXPECT_EQ(head.substr(192, 5), "EDF+C");
  // About 40 s from about 10 s: the start moves (10:00:00 is the recording's start).
  const int records = std::stoi(head.substr(236, 8));
  EXPECT_NEAR(records, 40, 1);
  // The start time is written as hh.mm.ss. About 10 s into a recording that began at 10:00:00, the
  // hour and minute stay the same and only the seconds differ.
  EXPECT_EQ(head.substr(176, 6), "10.00.");
  EXPECT_NE(head.substr(176, 8), "10.00.00");
}

TEST_F(EdfButton, TheFileDialogStartsInTheExportFolder) {
  const fs::path path = test::put_range_recording(dir / "R.RAW", {});
  fs::create_directories(dir / "exports");
  config::Edict edict = config::default_edict(dir.path());
  struct Case {
    fs::path export_path;
    fs::path expected;  // the folder the dialog opens in
  };
  // An export folder that is not there leaves the recording's own.
  for (const Case& c : {Case{dir / "exports", dir / "exports"}, Case{dir / "missing", dir.path()}}) {
    // The same edict is reused, so the folder must be set before SelectRawRange is called with its
    // address.
    edict.EXPORTPATH = c.export_path;
    QString shown;
    auto range = test::answer_range([&](RangeWindow* w) {
      test::ModalAnswer dialog([](QWidget* d) { return qobject_cast<QFileDialog*>(d) != nullptr; },
                               [&shown](QWidget* d) {
                                 shown = qobject_cast<QFileDialog*>(d)->directory().absolutePath();
                                 // Escape leaves the dialog without a file, so no box follows and
                                 // none has to be answered. The range window then needs its own
                                 // Cancel to return.
                                 QTest::keyClick(d, Qt::Key_Escape);
                               });
      QTest::mouseClick(w->edf_button(), Qt::LeftButton);
      QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
    });
    SelectRawRange(&root, path, kRangeOnly, &edict, 0);
    EXPECT_TRUE(range->answered());
    // If the dialog never opened, shown is still empty and equals neither expected folder.
    EXPECT_EQ(fs::path(shown.toStdString()), c.expected);
  }
}

TEST_F(EdfButton, WithoutClicksTheWholeRecordingAndCancelWritesNothing) {
  const fs::path path = test::put_range_recording(dir / "R.RAW", {});
  const fs::path whole = dir / "whole.edf";
  auto range = test::answer_range([&](RangeWindow* w) {
    {
      // The inner block ends this answer's life before the next one is armed. Both accept any file
      // dialog, so they must not be waiting at the same time.
      auto cancelled = answer_file_dialog({});
      QTest::mouseClick(w->edf_button(), Qt::LeftButton);
      EXPECT_TRUE(cancelled->answered());
    }
    auto dialog = answer_file_dialog(QString::fromStdString(whole.string()));
    auto written = answer_written(nullptr);
    QTest::mouseClick(w->edf_button(), Qt::LeftButton);
    EXPECT_TRUE(written->answered());
    QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
  });
  SelectRawRange(&root, path, kRangeOnly, nullptr, 0);
  EXPECT_TRUE(range->answered());
  std::size_t files = 0;
  // Each comparison adds 0 or 1, so R.RAW is not counted. A total of one shows that the cancelled
  // dialog left no file behind.
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.path().extension() == ".edf";
  EXPECT_EQ(files, 1u);
  ASSERT_TRUE(fs::exists(whole));
  EXPECT_EQ(std::stoi(header_of(whole).substr(236, 8)), 90);  // 23040 samples at 256 Hz
  EXPECT_EQ(header_of(whole).substr(176, 8), "10.00.00");
}

TEST_F(EdfButton, AFailedWriteIsToldInAMessageBox) {
  const fs::path path = test::put_range_recording(dir / "R.RAW", {});
  QString told;
  // Armed before the direct call below, which blocks in its message box until Return is pressed.
  auto box = std::make_unique<test::ModalAnswer>([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                                                 [&told](QWidget* w) {
                                                   told = qobject_cast<QMessageBox*>(w)->text();
                                                   QTest::keyClick(w, Qt::Key_Return);
                                                 });
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const fs::path bad = dir / "missing" / "x.edf";
  EXPECT_FALSE(save_range_as_edf(&root, path, std::nullopt, std::nullopt, QString::fromStdString(bad.string())));
  EXPECT_TRUE(box->answered());
  // Only the path and the fixed words are compared, as the reason after them depends on the
  // system.
  EXPECT_TRUE(told.startsWith(QString::fromStdString(bad.string() + ": cannot be written: "))) << told.toStdString();
  EXPECT_FALSE(fs::exists(bad));
}

TEST_F(EdfButton, ChoicesInTheDialogAndTheBoxSaysWhereItWent) {
  test::RangeRecordingPlan plan;
  // The recording needs rewards in it; otherwise the search for "Reward" at the end would find
  // nothing whatever the check box did.
  plan.events = {{rawfile::ActionKind::reward, 4, ""}, {rawfile::ActionKind::reward, 8, ""}};
  const fs::path path = test::put_range_recording(dir / "R.RAW", plan);
  const fs::path out = dir / "plain.edf";
  QString written_text;
  FolderCatcher folder;
  auto range = test::answer_range([&](RangeWindow* w) {
    test::ModalAnswer dialog([](QWidget* d) { return qobject_cast<QFileDialog*>(d) != nullptr; },
                             [&](QWidget* d) {
                               auto* anonymize = d->findChild<QCheckBox*>(QStringLiteral("anonymize"));
                               auto* rewards = d->findChild<QCheckBox*>(QStringLiteral("rewards"));
                               ASSERT_NE(anonymize, nullptr);
                               ASSERT_NE(rewards, nullptr);
                               EXPECT_FALSE(anonymize->isChecked());
                               EXPECT_TRUE(rewards->isChecked());
                               // Space toggles a check box. Anonymize goes from off to on and
                               // rewards from on to off, so both choices differ from their
                               // defaults and the file must show both.
                               QTest::keyClick(anonymize, Qt::Key_Space);
                               QTest::keyClick(rewards, Qt::Key_Space);
                               auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                               edit->selectAll();
                               QTest::keyClicks(edit, QString::fromStdString(out.string()));
                               qobject_cast<QFileDialog*>(d)->selectFile(edit->text());
                               QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
                             });
    auto written = answer_written(&written_text, /*show_folder=*/true);
    QTest::mouseClick(w->edf_button(), Qt::LeftButton);
    EXPECT_TRUE(written->answered());
    QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
  });
  SelectRawRange(&root, path, kRangeOnly, nullptr, 0);
  EXPECT_TRUE(range->answered());
  ASSERT_TRUE(fs::exists(out));
  EXPECT_TRUE(written_text.contains(QDir::toNativeSeparators(QString::fromStdString(out.string()))))
      << written_text.toStdString();
  // The desktop is asked for the folder that holds the file, not for the file itself.
  EXPECT_EQ(folder.shown, QUrl::fromLocalFile(QString::fromStdString(dir.path().string())));
  const std::string bytes = pravex::test::read_bytes(out);
  // The patient field follows the 8 byte version field. In EDF+ an X stands for an unknown part,
  // here all four: code, sex, birth date and name.
  EXPECT_EQ(bytes.substr(8, 7), "X X X X");
  // EDF+ keeps annotations as text among the data records, so the whole file is searched and not
  // only its header.
  EXPECT_EQ(bytes.find("Reward"), std::string::npos);
}

}  // namespace
}  // namespace pravex::gui

#include "edf_button_test.moc"
