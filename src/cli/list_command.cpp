// pravex-cli list [--pcode CODE] [--showpath] [--paths] CLIENT_FOLDER
// One recording-listing line per recording, in listing order; with --paths each line is
// followed by a TAB and the recording's path.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_text.hpp"
#include "cli/warnings.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::cli {

namespace {
// Turns parsed options into one rawlist call and prints what comes back: listing lines on standard
// output, warnings and reasons for left-out files on standard error. The options fill a ListArgs
// while the command line is parsed, and the callback reads it afterwards. An empty listing ends
// with exit status 1.
struct ListArgs {
  std::string folder;
  std::string pcode;
  bool showpath = false;
  bool paths = false;
  bool why = false;
};
}  // namespace

void add_list_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("list", "List a client folder's raw recordings, one line each");
  // Shared with the callback, which runs from app.parse after this function has returned; the
  // options write into the same object.
  auto args = std::make_shared<ListArgs>();
  sub->add_option("CLIENT_FOLDER", args->folder, "Client folder holding one folder per protocol class")
      ->required()
      ->check(kNotEmpty);
  sub->add_option("--pcode", args->pcode, "Only the protocol folder of this name (any case)")->check(kNotEmpty);
  sub->add_flag("--showpath", args->showpath, "End each line with the data-format text and file name");
  sub->add_flag("--paths", args->paths, "Follow each line with a TAB and the recording's path");
  sub->add_flag("--why", args->why,
                "Say on stderr why each left-out file is not listed, and what each listed one holds that its readers "
                "read past");
  sub->callback([&ctx, args] {
    const auto list = rawfile::rawlist(args->folder, args->pcode, 0, args->showpath ? 1 : 0, {}, args->why);
    // With nothing listed, the reasons rawlist returned are printed even without --why, ahead of
    // the closing error line.
    if (args->why || list.lines.empty()) {
      for (const auto& left : list.left_out) print_outcome("list: left out", left);
    }
    print_warnings("list", list.warnings);
    if (list.lines.empty()) {
      std::cerr << "list: no readable recordings in " << args->folder << '\n';
      ctx.exit_code = 1;
      return;
    }
    std::vector<std::string> lines;
    lines.reserve(list.lines.size());
    // paths is read by the index of lines, so both must keep the same order.
    for (std::size_t i = 0; i < list.lines.size(); ++i)
      lines.push_back(args->paths ? list.lines[i] + '\t' + list.paths[i].string() : list.lines[i]);
    print_lines(lines);
    // Left-out files and warnings leave the status at 0 once one recording is listed.
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
