// pravex [--install-dir DIR]: the desktop tool on the suite installation in DIR
// (default "C:\Vantor" on Windows, ~/Vantor elsewhere).
// pravex --preferences [DEFINITIONS]: the preferences editor on the installation's
// settings, or on the definitions file DEFINITIONS with its value files beside it.
// pravex --new-client | --edit-client: only the client creation or editing dialogs.
// pravex --diagnostics (with any mode): standard output and error shown in the diagnostics
// window and logged to "ERRORLOG.txt" in the installation folder for the whole run.
// pravex --select-range [FILE]: the range selection alone (see select_range_command.hpp).
// pravex --chart FILE / --progress CODE [--save OUT]: the charts alone (see chart_commands.hpp).
// pravex --review [FILE] [--at S] [--width S] [--gain UV] [--filter F] [--spectrum] [--save OUT]: the session review
// (review_entry.hpp).
// pravex --view FILE: the action listing of FILE in the viewer (see view_command.hpp).
// pravex --report FILE | --report --client CODE: session and progress reports (report_commands.hpp).
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/edict.hpp"
#include "config/startup.hpp"
#include "config/tool_options.hpp"
#include "config/trace_display.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/common/remembered_choices.hpp"
#include "gui/common/return_key.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/text_room_style.hpp"
#include "gui/debugwin/diagnostics_run.hpp"
#include "gui/prefs_editor/run_preferences.hpp"
#include "gui/report/report_commands.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/shell/select_range_command.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/startup.hpp"
#include "gui/shell/unexpected_failure.hpp"
#include "gui/shell/view_command.hpp"
#include "gui/shell/window_links.hpp"
#include "review/display_filters.hpp"

namespace {

void usage(std::FILE* out) {
  std::fputs(
      "usage: pravex [--install-dir DIR] [--diagnostics] [FILE]\n"
      "       pravex [--install-dir DIR] [--diagnostics] --new-client | --edit-client\n"
      "       pravex [--install-dir DIR] [--diagnostics] --preferences [DEFINITIONS]\n"
      "       pravex [--install-dir DIR] [--diagnostics] --select-range [FILE]\n"
      "       pravex --chart FILE [--save OUT]\n"
      "       pravex [--install-dir DIR] --progress CODE [--protocol CLASS] [--brain] [--save OUT]\n"
      "       pravex [--install-dir DIR] --review [FILE] [--at SECONDS] [--width SECONDS] [--gain UV]\n"
      "                                           [--filter hp=HZ,lp=HZ,notch=HZ] [--spectrum] [--save OUT]\n"
      "       pravex [--install-dir DIR] [--diagnostics] --view FILE\n"
      "       pravex [--install-dir DIR] --report FILE [--out OUT.pdf] [--note TEXT] [--anonymize]\n"
      "       pravex [--install-dir DIR] --report --client CODE [--from DATE] [--to DATE] [--out OUT.pdf] "
      "[--anonymize]\n"
      "  FILE                   a recording: opens its session review (as --review FILE)\n"
      "  -h, --help             print this help and exit\n"
      "  --version              print the version and exit\n"
      "  --install-dir DIR      the suite's installation folder (default: C:\\Vantor on Windows, ~/Vantor elsewhere)\n"
      "  --diagnostics          show standard output and error in the diagnostics window; log to ERRORLOG.txt\n"
      "                         (with any mode; the range line of --select-range still goes to standard output)\n"
      "  --new-client           the client creation dialogs alone\n"
      "  --edit-client          the client editing dialogs alone\n"
      "  --preferences [DEFS]   the preferences editor on the suite's settings (or on the definitions DEFS)\n"
      "  --select-range [FILE]  choose part of a recording: with FILE on that recording (traces\n"
      "                         shown), else after choosing a client and a recording; prints\n"
      "                         PATH<TAB>START<TAB>END<TAB>MODIFIED on OK (exit 0), exit 1 otherwise\n"
      "  --review [FILE]        the recording's EEG beside its action listing; --at/--width place the\n"
      "                         page (seconds), --gain the microvolts per band of every channel (else\n"
      "                         one fitted to the page for all), --filter the display filters\n"
      "                         (hp=1,lp=40,notch=50; channel=K for one channel; off), --save\n"
      "                         OUT.png|.svg|.pdf draws it to a file without a window, with the page's\n"
      "                         spectrum under --spectrum\n"
      "  --view FILE            the action listing of the recording FILE in the viewer (rewards as the\n"
      "                         options say); exit 1 with the cause when it cannot be read\n"
      "  --chart FILE           the session chart of a recording (rewards, thresholds, feedback, marks)\n"
      "  --progress CODE        the progress chart of a client's sessions\n"
      "  --protocol CLASS       with --progress: the sessions of this protocol class (SMR, AT, EXP;\n"
      "                         default: the class of the latest session)\n"
      "  --brain                with --progress: open on the Brain view (band amplitudes, theta/beta)\n"
      "  --save OUT             with --review, --chart or --progress: write the page or chart to OUT\n"
      "                         (.png, .svg or .pdf) instead of showing it; exit 0, or 1 with the cause\n"
      "  --report FILE          the session report of a recording as PDF (PDF/A-3b, the figures' CSV\n"
      "                         attached); prints the path written; exit 0, or 1 with the cause\n"
      "  --report --client CODE the progress report of a client's sessions (--from/--to: days YYYY-MM-DD)\n"
      "  --out OUT.pdf          with --report: the file to write (default: <PRINTPATH>/<client>/<recording\n"
      "                         name>_report.pdf or <client>_progress_<date>.pdf, numbered when taken)\n"
      "  --note TEXT            with --report FILE: the clinician's note printed in the report\n"
      "  --anonymize            with --report: neither the client's code nor name in the report\n",
      out);
}

// Qt's own command-line options that take a value (-platform offscreen, -style fusion, ...):
// the value is not a recording.
bool takes_qt_value(std::string_view arg) {
  static constexpr std::string_view kWithValue[] = {"-platform",      "-platformpluginpath",
                                                    "-platformtheme", "-plugin",
                                                    "-qmljsdebugger", "-qwindowgeometry",
                                                    "-geometry",      "-qwindowicon",
                                                    "-qwindowtitle",  "-title",
                                                    "-display",       "-style",
                                                    "-stylesheet",    "-session"};
  return std::find(std::begin(kWithValue), std::end(kWithValue), arg) != std::end(kWithValue);
}

enum class ClientTask { none, create, edit };

// The client dialogs on their own, over the tool's root, with the environment start-up
// builds.
int run_client_task(ClientTask task, const std::filesystem::path& install_dir) {
  pravex::gui::RootWindow root;
  root.setWindowTitle(QStringLiteral("Pravex"));
  pravex::gui::ShellState state;
  if (!pravex::gui::prepare_environment(root, install_dir, state)) return 1;
  pravex::gui::show_root(root);
  if (task == ClientTask::create) {
    pravex::gui::CreateNewClient(&root, state.edict);
  } else {
    pravex::gui::EditClient(&root, state.edict);
  }
  return 0;
}

// The application object lives in main, so that a failure can still be shown in a box
// (Qt keeps a reference to argc: it is main's own).
int run(int& argc, char** argv, std::optional<pravex::gui::GuardedApplication>& app) {
  // The one option is read before Qt sees the arguments; Qt's own (-platform, ...) pass on.
  std::filesystem::path install_dir = pravex::config::default_install_dir();
  bool install_given = false;
  bool preferences = false;
  std::optional<std::filesystem::path> definitions;
  ClientTask client_task = ClientTask::none;
  bool diagnostics = false;
  bool select_range = false;
  std::optional<std::filesystem::path> range_file;
  std::optional<std::filesystem::path> chart_file;
  std::optional<std::string> progress_client;
  std::string progress_protocol;
  bool progress_brain = false;
  std::optional<std::filesystem::path> chart_out;
  bool review = false;
  pravex::gui::ReviewRequest review_request;
  std::optional<std::filesystem::path> view_file;
  bool report = false;
  pravex::gui::report::ReportArgs report_args;
  std::vector<std::string> bare_files;  // arguments that are no option: recordings
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--preferences") {
      preferences = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') definitions = argv[++i];
    } else if (arg == "--install-dir") {
      if (i + 1 >= argc) {
        usage(stderr);
        return 2;
      }
      install_dir = argv[++i];
      install_given = true;
    } else if (arg.rfind("--install-dir=", 0) == 0) {
      install_dir = arg.substr(std::strlen("--install-dir="));
      install_given = true;
    } else if (arg == "--diagnostics") {
      diagnostics = true;
    } else if (arg == "--new-client") {
      client_task = ClientTask::create;
    } else if (arg == "--edit-client") {
      client_task = ClientTask::edit;
    } else if (arg == "--select-range") {
      select_range = true;
      if (i + 1 < argc && std::strncmp(argv[i + 1], "-", 1) != 0) range_file = argv[++i];
    } else if (arg == "--brain") {
      progress_brain = true;
    } else if (arg == "--protocol") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "pravex: --protocol needs a protocol class (SMR, AT or EXP)\n");
        return 2;
      }
      progress_protocol = argv[++i];
    } else if ((arg == "--chart" || arg == "--progress") && i + 1 < argc) {
      const char* value = argv[++i];
      if (arg == "--chart") chart_file = value;
      if (arg == "--progress") progress_client = value;
    } else if (arg == "--review") {
      review = true;
      if (i + 1 < argc && std::strncmp(argv[i + 1], "-", 1) != 0) review_request.file = argv[++i];
    } else if (arg == "--at" || arg == "--width" || arg == "--save" || arg == "--gain") {
      const auto seconds = i + 1 < argc ? pravex::gui::parse_seconds(argv[i + 1]) : std::nullopt;
      const bool number_wanted = arg != "--save";
      if (i + 1 >= argc || (number_wanted && !seconds) || (arg == "--gain" && seconds && *seconds <= 0)) {
        std::fprintf(stderr, "pravex: %s needs %s\n", arg.c_str(),
                     arg == "--save"   ? "a file name"
                     : arg == "--gain" ? "a number of microvolts above 0"
                                       : "a number of seconds");
        return 2;
      }
      if (arg == "--gain") review_request.gain = seconds;
      if (arg == "--at") review_request.at = seconds;
      if (arg == "--width") review_request.width = seconds;
      if (arg == "--save") review_request.save = argv[i + 1];
      ++i;
    } else if (arg == "--spectrum") {
      review_request.spectrum = true;
    } else if (arg == "--report") {
      report = true;
      if (i + 1 < argc && std::strncmp(argv[i + 1], "-", 1) != 0) report_args.recording = argv[++i];
    } else if (arg == "--anonymize") {
      report_args.anonymize = true;
    } else if (arg == "--client" || arg == "--from" || arg == "--to" || arg == "--out" || arg == "--note") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pravex: %s needs a value\n", arg.c_str());
        return 2;
      }
      const std::string value = argv[++i];
      if (arg == "--client") report_args.client = value;
      if (arg == "--from") report_args.from = value;
      if (arg == "--to") report_args.to = value;
      if (arg == "--out") report_args.out = std::filesystem::path(value);
      if (arg == "--note") report_args.note = value;
    } else if (arg == "--filter") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pravex: --filter needs filters such as hp=1,lp=40,notch=50\n");
        return 2;
      }
      auto parsed = pravex::review::parse_filters(argv[++i]);
      if (const auto* why = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "pravex: --filter %s: %s\n", argv[i], why->c_str());
        return 2;
      }
      review_request.filters = std::get<pravex::review::DisplayFilters>(parsed);
    } else if (arg == "--view") {
      if (i + 1 >= argc) {
        usage(stderr);
        return 2;
      }
      view_file = argv[++i];
    } else if (arg == "--version") {
      std::printf("pravex %s\n", PRAVEX_VERSION);
      return 0;
    } else if (arg == "-h" || arg == "--help") {
      usage(stdout);
      return 0;
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "pravex: unknown option %s\n", arg.c_str());
      usage(stderr);
      return 2;
    } else if (takes_qt_value(arg)) {
      ++i;  // Qt's own option and its value, read by QApplication
    } else if (arg[0] != '-') {
      bare_files.push_back(arg);
    }
  }
  // A recording given as it stands, as a file manager opens one: its session review.  A
  // shell glob may name several; the tool opens one recording at a time and says so rather
  // than open one of them and drop the others unseen.
  if (!bare_files.empty()) {
    const std::optional<std::filesystem::path> taken = review_request.file ? review_request.file
                                                       : view_file         ? view_file
                                                       : chart_file        ? chart_file
                                                       : range_file        ? range_file
                                                                           : report_args.recording;
    if (taken || bare_files.size() > 1) {
      std::fprintf(stderr, "pravex: one recording at a time: %s was given besides %s\n",
                   (taken ? bare_files[0] : bare_files[1]).c_str(), (taken ? taken->string() : bare_files[0]).c_str());
      return 2;
    }
    if (preferences || client_task != ClientTask::none || progress_client || !report_args.client.empty()) {
      std::fprintf(stderr, "pravex: %s: these options open no recording\n", bare_files[0].c_str());
      return 2;
    }
    if (select_range) {
      range_file = bare_files.front();
    } else if (report) {
      report_args.recording = bare_files.front();
    } else {
      review = true;
      review_request.file = bare_files.front();
    }
  }
  if (install_dir.empty() || (chart_file && progress_client)) {
    usage(stderr);
    return 2;
  }

  const bool report_options = report_args.anonymize || !report_args.client.empty() || !report_args.from.empty() ||
                              !report_args.to.empty() || report_args.out || !report_args.note.empty();
  if (report_options && !report) {
    std::fputs("pravex: --client, --from, --to, --out, --note and --anonymize go with --report\n", stderr);
    return 2;
  }
  if (report) {
    // A report is written without a window.
    pravex::gui::charts::prepare_for_saving();
    app.emplace(argc, argv);
    report_args.install_dir = std::filesystem::absolute(install_dir);
    return pravex::gui::report::run_report(report_args, std::cout, std::cerr);
  }
  if (review_request.save) chart_out = std::filesystem::path(*review_request.save);
  if (chart_out && (chart_file || progress_client)) pravex::gui::charts::prepare_for_saving();
  // A page saved to a file needs no screen.
  if (review && review_request.save && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  app.emplace(argc, argv);
  pravex::gui::install_return_on_focused_button(*app);
  pravex::gui::install_keep_on_screen(*app);
  pravex::gui::install_text_room_style(*app);
  // Without --install-dir, a folder chosen in an earlier run stands in for a default that
  // is no installation.
  install_dir = pravex::gui::starting_installation(install_dir, install_given);
  if (chart_file)
    return pravex::gui::charts::run_session_chart(*chart_file, chart_out, std::cerr,
                                                  pravex::gui::linked_chart_services());
  if (progress_client)
    return pravex::gui::charts::run_progress_chart(std::filesystem::absolute(install_dir), *progress_client,
                                                   progress_protocol, chart_out, std::cerr, progress_brain,
                                                   pravex::gui::linked_chart_services());
  const std::filesystem::path install = std::filesystem::absolute(install_dir);
  // The range line is the mode's result, not a diagnostic: it goes to the real standard
  // output even while --diagnostics has taken std::cout over.
  std::ostream result_out(std::cout.rdbuf());
  // The tool's windows come and go between passes of the menu (and the diagnostics window
  // may outlive them all); the run ends when the mode returns, not when the last window
  // closes.
  QApplication::setQuitOnLastWindowClosed(false);
  const auto run_mode = [&]() -> int {
    if (preferences) return pravex::gui::run_preferences(install, definitions);
    if (client_task != ClientTask::none) return run_client_task(client_task, install);
    pravex::gui::RootWindow root;
    root.setWindowTitle(QStringLiteral("Pravex"));
    if (select_range) return pravex::gui::run_select_range(root, install, range_file, result_out, std::cerr);
    if (review) {
      // The review's listing takes the installation's reward option, as the viewer's does.
      // And it draws as the installation's Display preferences say.
      const pravex::config::Edict settings = pravex::config::settings_or_defaults(install);
      return pravex::gui::run_review(root, install, review_request, std::cerr,
                                     pravex::gui::default_review_services(pravex::config::listing_rewards(settings),
                                                                          pravex::config::trace_display(settings)));
    }
    if (view_file) return pravex::gui::run_view(root, install, *view_file, std::cerr);
    return pravex::gui::pravex_main(root, install, std::nullopt, pravex::gui::default_services()) ? 0 : 1;
  };
  if (!diagnostics) return run_mode();
  return pravex::gui::debugwin::run_with_diagnostics("Pravex " PRAVEX_VERSION, install, run_mode);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<pravex::gui::GuardedApplication> app;
  try {
    return run(argc, argv, app);
  } catch (...) {
    // Outside every event handler (start-up, a window's own wait): one line, a box, status 1.
    return pravex::gui::report_unexpected_failure(std::current_exception());
  }
}
