// The diagnostics window over the offscreen platform: markers, pieces, the error log and
// the window's life cycle.
// windows.h defines MessageBox as a macro; a declaration of that name in the header would
// then be renamed here and fail to link against the library.
#define MessageBox MessageBoxA
#include "gui/debugwin/debug_win.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <regex>

#include "gui/common/ui_script.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::debugwin {
namespace {

namespace fs = std::filesystem;

// The placeholder avoids dereferencing a null text area and shows up in the failure output when a
// test expected a window that is not there.
QString window_text() { return Dbg_text_area() ? Dbg_text_area()->toPlainText() : QStringLiteral("<no window>"); }

// Counts log entries by their line of 22 asterisks. The search resumes one character after each
// hit, so the count is right only for runs of exactly 22; a run of 23 would count as two.
std::size_t entries(const std::string& log) {
  std::size_t n = 0;
  for (auto at = log.find("**********************"); at != std::string::npos;
       at = log.find("**********************", at + 1))
    ++n;
  return n;
}

class DebugWinTest : public ::testing::Test {
 protected:
  // Member initialisers run before this body, so the log path already points into the temporary
  // folder here. The two stream buffers are noted before a test captures anything, which lets the
  // tests check that a restore puts back the very same ones.
  DebugWinTest() {
    saved_log_ = Dbg_errorlog_path();
    Dbg_errorlog(log);
    Dbg_version("Pravex 1.0");
    out_ = std::cout.rdbuf();
    err_ = std::cerr.rdbuf();
  }
  // The body runs before the members are destroyed, so the streams and the log path are off the
  // temporary folder by the time it goes.
  ~DebugWinTest() override {
    Dbg_kill_topwin();  // no window left for a Restore to wait on
    Restore_all();
    Dbg_errorlog(saved_log_);
    Dbg_version("");
    QApplication::processEvents();
  }
  // An absent log reads as empty, so a test can expect "" without checking first that the file
  // exists.
  std::string log_text() const { return fs::exists(log) ? test::read_bytes(log) : std::string(); }

  test::TempDir dir;
  fs::path log = dir / "ERRORLOG.txt";
  std::streambuf* out_ = nullptr;
  std::streambuf* err_ = nullptr;

 private:
  fs::path saved_log_;
};

TEST_F(DebugWinTest, StandardErrorLinesAreMarkedAndEachLongerPieceLogged) {
  Take_stderr();
  // Three separate insertions reach the stream. The middle one is a single character and is not
  // logged, hence two entries below and not three, while the window still shows the line break.
  std::cerr << "ab"
            << "\n"
            << "cd";
  EXPECT_EQ(window_text(), QStringLiteral("*ab\n*cd"));
  const std::string logged = log_text();
  EXPECT_EQ(entries(logged), 2u);
  // Matches a whole entry: blank line, star line, a date such as "Mon Jan 15 09:30:00 2024" with a
  // one-digit day padded by a space, the version text, then the piece, with CR LF throughout.
  const std::regex entry(
      "\r\n\r\n\\*{22}\r\n[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4} - Pravex "
      "1\\.0\r\n(ab|cd)\r\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(logged.begin(), logged.end(), entry), std::sregex_iterator()), 2)
      << logged;
  ASSERT_NE(Dbg_window(), nullptr);
  EXPECT_TRUE(Dbg_window()->isVisible());
}

TEST_F(DebugWinTest, SingleCharacterPiecesShowButAreNotLogged) {
  Take_stdout();
  // What counts is the length of the piece, not its type: the one-letter string "x" is treated
  // like the character 'y'.
  std::cout << "x" << '\n';
  std::cout << 'y' << std::endl;
  std::cout << "z"
            << "\n"
            << std::flush;
  EXPECT_EQ(window_text(), QStringLiteral("x\ny\nz\n"));
  EXPECT_EQ(log_text(), "");
  std::cout << 42 << '\n';  // a number is one piece
  EXPECT_EQ(entries(log_text()), 1u);
  EXPECT_NE(log_text().find("\r\n42\r\n"), std::string::npos);
}

// The marker depends on who starts a line. "out " leaves the line open, so "err" joins it
// unmarked; after the line break "next" starts a line and gets the star, and " more" simply
// continues it.
TEST_F(DebugWinTest, StandardErrorContinuingAnOutputLineGetsNoMarker) {
  Take_all();
  std::cout << "out ";
  std::cerr << "err" << '\n';
  std::cerr << "next";
  std::cout << " more" << '\n';
  EXPECT_EQ(window_text(), QStringLiteral("out err\n*next more\n"));
}

TEST_F(DebugWinTest, DismissThenWriteOpensAFreshEmptyWindow) {
  Take_stdout();
  std::cout << "first" << '\n';
  QWidget* first = Dbg_window();
  ASSERT_NE(first, nullptr);
  auto* dismiss = first->findChild<QPushButton*>();
  ASSERT_NE(dismiss, nullptr);
  EXPECT_EQ(dismiss->text(), QStringLiteral("Dismiss"));
  QTest::mouseClick(dismiss, Qt::LeftButton);
  EXPECT_EQ(Dbg_window(), nullptr);
  EXPECT_EQ(Dbg_text_area(), nullptr);
  // Dismissing the window does not end the capture, so the next write opens another one, without
  // the earlier text.
  std::cout << "second";
  ASSERT_NE(Dbg_window(), nullptr);
  EXPECT_EQ(window_text(), QStringLiteral("second"));

  // The close box forgets the window the same way.
  Dbg_window()->close();
  EXPECT_EQ(Dbg_window(), nullptr);
  std::cout << "third";
  EXPECT_EQ(window_text(), QStringLiteral("third"));
}

TEST_F(DebugWinTest, TakeOnceRestoreOnlyWhatIsCaptured) {
  Restore_all();  // nothing captured: nothing happens
  EXPECT_EQ(std::cout.rdbuf(), out_);
  EXPECT_EQ(std::cerr.rdbuf(), err_);
  Take_stdout();
  std::streambuf* taken = std::cout.rdbuf();
  Take_all();
  EXPECT_EQ(std::cout.rdbuf(), taken);  // installed only once
  EXPECT_NE(std::cerr.rdbuf(), err_);
  // Nothing was written, so no window is up and this returns without waiting for anyone.
  Restore_stdout();
  EXPECT_EQ(std::cout.rdbuf(), out_);
  Restore_stdout();
  EXPECT_EQ(std::cout.rdbuf(), out_);
  Restore_stderr();
  EXPECT_EQ(std::cerr.rdbuf(), err_);
}

TEST_F(DebugWinTest, UnopenableLogIsSkippedAndTheWindowKeepsTheText) {
  Dbg_errorlog(dir / "no such folder" / "ERRORLOG.txt");
  Take_stderr();
  EXPECT_NO_THROW(std::cerr << "lost log" << '\n');
  EXPECT_EQ(window_text(), QStringLiteral("*lost log\n"));
  // The log writer must not create the missing folder on its own.
  EXPECT_FALSE(fs::exists(dir / "no such folder"));
  // A folder in the log's place cannot be opened either.
  fs::create_directories(dir / "taken" / "ERRORLOG.txt");
  Dbg_errorlog(dir / "taken" / "ERRORLOG.txt");
  std::cerr << "again";
  EXPECT_EQ(window_text(), QStringLiteral("*lost log\n*again"));
}

TEST_F(DebugWinTest, QtWarningsShowWhileStandardErrorIsCaptured) {
  Take_stderr();
  qWarning("careful: %d", 7);
  EXPECT_TRUE(window_text().startsWith(QStringLiteral("*careful: 7\n"))) << window_text().toStdString();
  // The window has to go first, because restoring with it open would wait for the user.
  Dbg_kill_topwin();
  Restore_stderr();
  qWarning("after the capture");
  EXPECT_EQ(Dbg_window(), nullptr);
}

TEST_F(DebugWinTest, RestoreWithTheWindowUpWaitsForTheUser) {
  Take_stdout();
  std::cout << "read me";
  bool seen_open = false;
  // Queued before the restore because that call blocks; the timer fires from inside its wait. The
  // captured local is still alive then, and it records that the window was really up before being
  // closed.
  QTimer::singleShot(50, [&] {
    seen_open = Dbg_window() != nullptr && Dbg_window()->isVisible();
    if (Dbg_window()) Dbg_window()->close();
  });
  QObject scope;                                                // the fallback must not fire into a later test
  QTimer::singleShot(5000, &scope, [] { Dbg_kill_topwin(); });  // never hang
  Restore_stdout();
  EXPECT_TRUE(seen_open);
  EXPECT_EQ(Dbg_window(), nullptr);
  EXPECT_EQ(std::cout.rdbuf(), out_);
}

TEST_F(DebugWinTest, GoodbyeRestoresAndCloses) {
  Take_all();
  // Must be queued before Goodbye, which finds the window opened by "bye" still up and needs
  // someone to dismiss it.
  QTimer::singleShot(50, [] { Dbg_dismiss(); });
  QObject scope;  // the fallback must not fire into a later test
  QTimer::singleShot(5000, &scope, [] { Dbg_kill_topwin(); });
  std::cerr << "bye";
  Goodbye();
  EXPECT_EQ(Dbg_window(), nullptr);
  EXPECT_EQ(std::cout.rdbuf(), out_);
  EXPECT_EQ(std::cerr.rdbuf(), err_);
}

TEST_F(DebugWinTest, SaveLogAppendsTheWholeTextAndClears) {
  const fs::path cwd = fs::current_path();
  // DBLOG.txt is written to the current folder, so the test moves into its own and moves back
  // later. A failed EXPECT does not leave the function, so the way back is still reached.
  fs::current_path(dir.path());
  Dbg_save_log();  // no window: nothing
  EXPECT_FALSE(fs::exists(dir / "DBLOG.txt"));
  Take_stdout();
  std::cout << "one" << '\n' << "two";
  Dbg_save_log();
  EXPECT_EQ(window_text(), QString());
  Dbg_save_log();  // empty: nothing more
  fs::current_path(cwd);
  const std::string saved = test::read_bytes(dir / "DBLOG.txt");
  EXPECT_EQ(entries(saved), 1u);
  // The window's "one\ntwo" is stored with CR LF ends and a closing one added.
  EXPECT_NE(saved.find(" - Pravex 1.0\r\none\r\ntwo\r\n"), std::string::npos) << saved;
}

TEST_F(DebugWinTest, MessageWindowWaitsUntilClosed) {
  QString shown;
  QTimer::singleShot(50, [&] {
    // The test has no pointer to the window, so it looks for a visible one by its label text. If
    // none matches, the text stays empty and the last check fails.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* label = w->findChild<QLabel*>(); label && w->isVisible() && label->text() == "Note this") {
        shown = label->text();
        w->close();
      }
  });
  QObject scope;  // the fallback must not fire into a later test
  QTimer::singleShot(5000, &scope, [] { close_all_windows(); });
  show_message_window(QStringLiteral("Note this"));
  EXPECT_EQ(shown, QStringLiteral("Note this"));
}

}  // namespace
}  // namespace pravex::gui::debugwin
