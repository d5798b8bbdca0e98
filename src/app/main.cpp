// pravex [--install-dir DIR]: the desktop tool on the suite installation in DIR
// (default "C:\Vantor" on Windows, ~/Vantor elsewhere).
// pravex --select-range [FILE]: the range selection alone (see select_range_command.hpp).
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "config/edict.hpp"
#include "gui/common/root_window.hpp"
#include "gui/shell/select_range_command.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/startup.hpp"

namespace {

void usage(std::FILE* out) {
  std::fputs("usage: pravex [--install-dir DIR]\n", out);
  std::fputs(
      "       pravex [--install-dir DIR] --select-range [FILE]\n"
      "  --select-range [FILE]  choose part of a recording: with FILE on that recording (traces\n"
      "                         shown), else after choosing a client and a recording; prints\n"
      "                         PATH<TAB>START<TAB>END<TAB>MODIFIED on OK (exit 0), exit 1 otherwise\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  // The one option is read before Qt sees the arguments; Qt's own (-platform, ...) pass on.
  std::filesystem::path install_dir = pravex::config::default_install_dir();
  bool select_range = false;
  std::optional<std::filesystem::path> range_file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--install-dir") {
      if (i + 1 >= argc) {
        usage(stderr);
        return 2;
      }
      install_dir = argv[++i];
    } else if (arg.rfind("--install-dir=", 0) == 0) {
      install_dir = arg.substr(std::strlen("--install-dir="));
    } else if (arg == "--select-range") {
      select_range = true;
      if (i + 1 < argc && std::strncmp(argv[i + 1], "-", 1) != 0) range_file = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      usage(stdout);
      return 0;
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "pravex: unknown option %s\n", arg.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (install_dir.empty()) {
    usage(stderr);
    return 2;
  }

  QApplication app(argc, argv);
  // The tool's windows come and go between passes of the menu; the run ends when the
  // menu loop returns, not when the last window closes.
  QApplication::setQuitOnLastWindowClosed(false);

  auto* root = new pravex::gui::RootWindow();
  root->setWindowTitle(QStringLiteral("Pravex"));
  if (select_range) {
    const int code =
        pravex::gui::run_select_range(*root, std::filesystem::absolute(install_dir), range_file, std::cout, std::cerr);
    delete root;
    return code;
  }
  pravex::gui::pravex_main(*root, std::filesystem::absolute(install_dir), std::nullopt,
                           pravex::gui::default_services());
  delete root;
  return 0;
}
