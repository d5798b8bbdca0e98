/*
 * Builds the default paths of session and progress reports and finds an unused name beside a
 * wanted one. The paths are only put together here: no folder is created and no file is reserved.
 */
#include "report/report_paths.hpp"

#include <string>

namespace pravex::report {

namespace fs = std::filesystem;

fs::path session_report_path(const fs::path& print_folder, std::string_view client, const fs::path& recording) {
  return print_folder / fs::path(std::string(client)) / fs::path(recording.stem().string() + "_report.pdf");
}

// The client code serves as both folder and file name prefix; an empty code adds no folder level.
fs::path progress_report_path(const fs::path& print_folder, std::string_view client, std::string_view date) {
  const std::string code(client);
  return print_folder / fs::path(code) / fs::path(code + "_progress_" + std::string(date) + ".pdf");
}

fs::path free_name(const fs::path& wanted) {
  std::error_code ec;
  // A dangling link counts as taken: the writer would refuse it anyway.
  if (!fs::exists(fs::symlink_status(wanted, ec))) return wanted;
  const std::string stem = wanted.stem().string();
  const std::string extension = wanted.extension().string();
  // Numbers are put on the original stem, so a second clash gives "x (3).pdf" and not "x (2)
  // (2).pdf".
  for (unsigned n = 2;; ++n) {
    const fs::path next = wanted.parent_path() / fs::path(stem + " (" + std::to_string(n) + ")" + extension);
    if (!fs::exists(fs::symlink_status(next, ec))) return next;
  }
}

}  // namespace pravex::report
