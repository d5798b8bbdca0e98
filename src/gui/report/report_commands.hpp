#pragma once
// Reports from the command line and from the windows.
//
//   pravex [--install-dir DIR] --report FILE [--out OUT.pdf] [--note TEXT] [--anonymize]
//   pravex [--install-dir DIR] --report --client CODE [--from DATE] [--to DATE] [--out OUT.pdf] [--anonymize]
//
// Without --out the report goes to <PRINTPATH>/<client>/<recording name>_report.pdf (or
// <client>_progress_<date>.pdf), under the first free numbered name when that is taken; the
// path written is printed on standard output.  Exit 0, or 1 with the cause on standard error.
// The windows' "Report…" buttons open a dialog for the clinician's note that saves (asking
// before it replaces a report) or prints the same pages.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pravex::gui::report {

struct ReportArgs {
  std::optional<std::filesystem::path> recording;  // a session report
  std::string client;                              // a progress report
  std::string from, to;                            // "YYYY-MM-DD"
  std::optional<std::filesystem::path> out;
  std::string note;  // UTF-8
  bool anonymize = false;
  std::filesystem::path install_dir;
};

int run_report(const ReportArgs& args, std::ostream& out, std::ostream& err);

// Whether `text` is a day "YYYY-MM-DD" that exists.
bool is_day(const std::string& text);

// The dialogs' outside effects, swapped by tests.
struct ReportServices {
  // Whether an existing report at `path` may be replaced; false: a numbered name is taken.
  std::function<bool(QWidget* parent, const std::filesystem::path& path)> replace_existing;
  // Tells where the report went, or why it could not be written.
  std::function<void(QWidget* parent, const QString& title, const QString& text, bool failed)> tell;
  // Prints (QPrintDialog, then the pages); false when cancelled.
  std::function<bool(QWidget* parent, const std::function<bool(QWidget*)>& print)> print;
};
ReportServices default_report_services();

// The session report dialog for a recording (note, anonymize, Save PDF, Print…).
void show_session_report(QWidget* parent, const std::filesystem::path& recording,
                         const std::filesystem::path& install_dir,
                         const ReportServices& services = default_report_services());
// The progress report dialog for client `client` of installation `install_dir`.
void show_progress_report(QWidget* parent, const std::filesystem::path& install_dir, const std::string& client,
                          const ReportServices& services = default_report_services());

}  // namespace pravex::gui::report
