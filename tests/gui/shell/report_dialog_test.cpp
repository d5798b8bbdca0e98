// The windows' "Report…" buttons: the review window, the viewer and the session chart each
// open the report dialog of their recording; the dialog saves to the print folder with the
// note typed in, asks before it replaces a report (a numbered name when not), and prints
// the same document through the printing service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "demo/demo.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/report/report_commands.hpp"
#include "gui/review/review_window.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"
#include "review/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::report {
namespace {

namespace fs = std::filesystem;

// Widgets are found by object name in this file, not by class or title, so the tests hold only as
// long as the dialog keeps these names.
bool is_dialog(QWidget* w) { return w->objectName() == QStringLiteral("reportDialog"); }

// Types `note`, sets anonymizing and presses the button named `button`.
UiScript::Action answer(const QString& note, bool anonymize, const char* button) {
  // Everything is captured by value, because the action runs later, when the script meets the
  // dialog, and by then this call has returned. For `button` only the pointer is copied, so the
  // name must outlive the script; the callers pass string literals.
  return [=](QWidget* w) {
    // A dialog without a note field is accepted here. The check box and the button are not tested
    // for null, so both must exist under these names.
    if (auto* edit = w->findChild<QPlainTextEdit*>(QStringLiteral("reportNote"))) edit->setPlainText(note);
    w->findChild<QCheckBox*>(QStringLiteral("reportAnonymize"))->setChecked(anonymize);
    // The press comes last: click() runs the button's handler at once, with the note and the check
    // box as they stand at that moment.
    w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  };
}

// What the dialog asked of its surroundings during one run. `texts` and `failed` grow together, so
// the same index in both belongs to the same message.
struct Told {
  std::vector<QString> texts;
  std::vector<bool> failed;
  int asked = 0;
  int printed = 0;
};

ReportServices services(Told& told, bool replace) {
  ReportServices s;
  s.replace_existing = [&told, replace](QWidget*, const fs::path&) {
    ++told.asked;
    return replace;
  };
  s.tell = [&told](QWidget*, const QString&, const QString& text, bool failed) {
    told.texts.push_back(text);
    told.failed.push_back(failed);
  };
  // The print function handed in is not called; the request is only counted and reported as done.
  // The test therefore needs no printer, and says nothing about the printed pages.
  s.print = [&told](QWidget*, const std::function<bool(QWidget*)>&) {
    ++told.printed;
    return true;
  };
  return s;
}

// The rounds share one installation on purpose: each starts with the files that the rounds before
// it left in the print folder.
TEST(ReportDialog, SavesToThePrintFolderAndAsksBeforeReplacing) {
  test::TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir / "demo", 1));
  const fs::path recording = dir.path() / "demo" / "CLIENTS" / "JDOE" / "SMR" / "24011301.RAW";
  const fs::path report = dir.path() / "demo" / "Print" / "JDOE" / "24011301_report.pdf";
  const fs::path numbered = dir.path() / "demo" / "Print" / "JDOE" / "24011301_report (2).pdf";
  struct Round {
    bool replace;
    const char* button;
    int asked, printed;
    std::vector<fs::path> files;
  };
  // The order matters. Round one finds no report and asks nothing; round two finds it, asks once
  // and may replace it; round three asks once, is refused and writes the "(2)" file; round four
  // prints without a question and both files are still there. Moved to the front, the third row
  // would find nothing to ask about and its count of 1 would fail.
  const Round rounds[] = {
      {false, "reportSave", 0, 0, {report}},            // new: no question
      {true, "reportSave", 1, 0, {report}},             // replaced when allowed
      {false, "reportSave", 1, 0, {report, numbered}},  // else a numbered name
      {false, "reportPrint", 0, 1, {report, numbered}},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.button);
    Told told;
    // `told` and the script are new in each round, so the counts below are those of one dialog and
    // not a running total. The script is started before the dialog is opened, and the counts are
    // read after wait().
    UiScript script;
    script.on("report dialog", is_dialog, answer(QStringLiteral("Typed note."), false, r.button));
    script.start();
    show_session_report(nullptr, recording, dir.path() / "demo", services(told, r.replace));
    EXPECT_TRUE(script.wait()) << script.failure().toStdString();
    EXPECT_EQ(told.asked, r.asked);
    EXPECT_EQ(told.printed, r.printed);
    for (const fs::path& f : r.files) EXPECT_TRUE(fs::exists(f)) << f;
    // Only a saving round must tell something, and exactly once; the size is asserted first
    // because index 0 is read next. files.back() is the file this round wrote: the plain name in
    // rounds one and two, the numbered one in round three.
    if (r.printed == 0) {
      ASSERT_EQ(told.texts.size(), 1u);
      EXPECT_FALSE(told.failed[0]);
      EXPECT_TRUE(told.texts[0].endsWith(QString::fromStdString(r.files.back().filename().string())))
          << told.texts[0].toStdString();
    }
  }
  // Needs the pdftotext program; the "-" sends the text to standard output instead of a file. The
  // file read is the unnumbered report, last written in round two, since round three saved beside
  // it.
  const auto text = test::run_command("pdftotext " + test::shell_quote(report.string()) + " -");
  EXPECT_NE(text.out.find("Typed note."), std::string::npos) << text.out;
}

// By keys alone, as a person without a mouse writes a report: the note is typed, Tab goes
// on to "Anonymize" (never a tab character into the note), Space checks it, Tab reaches
// "Save PDF" and Return saves there, where the dialog said before saving it would.
TEST(ReportDialog, WrittenAndSavedByKeysAlone) {
  test::TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir / "demo", 1));
  const fs::path recording = dir.path() / "demo" / "CLIENTS" / "JDOE" / "SMR" / "24011301.RAW";
  const fs::path report = dir.path() / "demo" / "Print" / "JDOE" / "24011301_report.pdf";
  Told told;
  QString target_text;
  UiScript script;
  script.on("report dialog", is_dialog, [&](QWidget* w) {
    // Read before any key is pressed, so it is what the dialog promised and not what it reported
    // afterwards. The text is copied out because the label is needed only while the dialog is
    // open.
    target_text = w->findChild<QLabel*>(QStringLiteral("reportTarget"))->text();
    // The focused widget is asked for again at every key, because Tab moves it. Nothing sets the
    // focus first, so the dialog must open with the cursor in the note for the words to land
    // there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Calm session"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // Checked before Return is sent, since Return on another widget could do something else. On
    // failure the dialog is closed here, because the key that should end the run is not sent.
    if (focused == nullptr || focused->objectName() != QStringLiteral("reportSave")) {
      ADD_FAILURE() << "Tab from Anonymize does not reach Save PDF";
      w->close();
      return;
    }
    QTest::keyClick(focused, Qt::Key_Return);
  });
  script.start();
  show_session_report(nullptr, recording, dir.path() / "demo", services(told, false));
  EXPECT_TRUE(script.wait()) << script.failure().toStdString();
  // A text beginning with "Saved" would mean a message about a finished save, not the announced
  // target. The name at its end must be that of the file found on disk below.
  EXPECT_FALSE(target_text.startsWith(QStringLiteral("Saved"))) << target_text.toStdString();
  EXPECT_TRUE(target_text.endsWith(QString::fromStdString(report.filename().string()))) << target_text.toStdString();
  ASSERT_TRUE(fs::exists(report));
  const auto text = test::run_command("pdftotext " + test::shell_quote(report.string()) + " -");
  EXPECT_NE(text.out.find("Calm session"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("Calm session\t"), std::string::npos);
  // The name is missing only if Space really turned the box on, so this also checks that the
  // second focus stop was "Anonymize" and that the box began unchecked.
  EXPECT_EQ(text.out.find("John Doe"), std::string::npos) << "anonymized report names the client";
}

TEST(ReportDialog, EveryWindowOfARecordingOffersItsReport) {
  test::TempDir dir;
  ASSERT_TRUE(demo::make_demo_installation(dir / "demo", 1));
  const fs::path recording = dir.path() / "demo" / "CLIENTS" / "JDOE" / "SMR" / "24011301.RAW";
  auto loaded = pravex::review::load_review(recording);
  ASSERT_TRUE(loaded) << loaded.outcome.message();
  // The recording is moved into the window, so `loaded` holds nothing usable after this line; the
  // session is handed to the chart in the same way.
  ReviewWindow review(nullptr, std::move(*loaded.value));
  ViewerWindow viewer(nullptr, " 0:01  Key F1\n", QString(), ViewerSource{recording, 0, {}});
  viewer.offer_services(linked_viewer_services());
  auto session = session::read_session(recording);
  ASSERT_TRUE(session);
  charts::SessionChart chart(nullptr, std::move(*session.value));
  charts::offer_session_report(chart, recording, linked_chart_services());
  // Collected only after the viewer and the chart have been given their services. The windows
  // themselves are not shown: click() works on a hidden button too.
  const std::vector<QPushButton*> buttons = {review.report_button(), viewer.report_button(),
                                             chart.findChild<QPushButton*>(QStringLiteral("report"))};
  for (QPushButton* button : buttons) {
    ASSERT_NE(button, nullptr);
    UiScript script;
    QString title;
    // The title is taken before Escape, which has to close the dialog even with the note focused,
    // so that the next window's button starts with no dialog open.
    script.on("report dialog", is_dialog, [&title](QWidget* w) {
      title = w->windowTitle();
      w->findChild<QWidget*>(QStringLiteral("reportNote"))->setFocus();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    script.start();
    button->click();
    EXPECT_TRUE(script.wait()) << script.failure().toStdString();
    EXPECT_EQ(title, QStringLiteral("Session report"));
  }
}

}  // namespace
}  // namespace pravex::gui::report
