#pragma once
// The diagnostics window: standard output and standard error taken over and shown in one
// shared text window, lines begun by standard error marked with "*", and every written
// piece of more than one character appended to the error log with a time stamp and the
// program's version.  Nothing is captured until a Take operation switches it on.
//
// A piece is what one write to the stream delivers: one insertion of a text or a number
// (`std::cerr << "ab"`, `<< 42`: each arrives as one block).  Characters written one at a
// time (`put`, `<< 'c'`) are gathered and delivered at the next line end, flush or
// insertion; a line end written as a single character is a piece of its own.  So
// `std::cout << "x" << '\n'` gives the pieces "x" and "\n", neither of which is logged,
// whatever the stream's buffering, and the logging rule means the same for C++ streams
// as for the suite's other programs.
//
// Everything runs on the user-interface thread.

#include <QString>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QWidget;

namespace pravex::gui::debugwin {

inline constexpr const char* kErrorLogName = "ERRORLOG.txt";
inline constexpr const char* kSavedLogName = "DBLOG.txt";
inline constexpr const char* kDismiss = "Dismiss";
inline constexpr const char* kWindowTitle = "Diagnostics";
inline constexpr const char* kStdoutKind = "";
inline constexpr const char* kStderrKind = "*";

// The stand-in for std::cout (kind "") or std::cerr (kind "*").  It remembers the buffer
// it replaced, which a Restore operation puts back.
class DbgText : public std::streambuf {
 public:
  DbgText(std::string kind, std::streambuf* prev) : kind_(std::move(kind)), prev_(prev) {}
  ~DbgText() override;
  DbgText(const DbgText&) = delete;
  DbgText& operator=(const DbgText&) = delete;

  const std::string& kind() const { return kind_; }
  std::streambuf* prev() const { return prev_; }

  // Shows one piece (see the header comment) and logs it when longer than one character.
  void write(std::string_view piece);

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void deliver_pending();

  std::string kind_;
  std::streambuf* prev_;
  std::string pending_;  // single characters not yet delivered
};

void Take_stdout();
void Take_stderr();
void Take_all();  // output first
void Restore_stdout();
void Restore_stderr();
void Restore_all();  // output first
// Restore_all, then close the window.
void Goodbye();

// While the window exists, runs its event loop until it is closed.
void See();
// Hides the window, then closes it ("Dismiss").
void Dbg_dismiss();
// Destroys the window and forgets it and its text area (the close box).
void Dbg_kill_topwin();
// Appends the window's whole text (when more than one character) to "DBLOG.txt" in the
// current folder as one entry and clears the text area.
void Dbg_save_log();
// The version text of every log header.
void Dbg_version(std::string_view version);
const std::string& Dbg_version_text();

// Where the error log lives: "ERRORLOG.txt" in the installation folder.  Until this is
// called, the default installation's folder.  A log that cannot be opened is skipped for
// that piece; the window text is never lost for it.
void Dbg_errorlog(const std::filesystem::path& file);
const std::filesystem::path& Dbg_errorlog_path();

// A window of its own showing the text in a label that fills it; returns when the user
// closes it.  (Not "MessageBox": windows.h makes that name a macro, which would rename
// this function in some translation units and not in others.)
void show_message_window(const QString& text);

// The window and its text area, or null (tests, screenshots).
QWidget* Dbg_window();
QPlainTextEdit* Dbg_text_area();

}  // namespace pravex::gui::debugwin
