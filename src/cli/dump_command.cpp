// pravex-cli dump [FILE] [--folder DIR]
// The diagnostic dump: with --folder, the folder's listing with its trace lines (and,
// without FILE, the summary and control records of its first recording); with FILE, the
// headers, summary and first data blocks of that recording.
#include <iostream>
#include <memory>
#include <string>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "rawfile/dump.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::cli {

namespace {
struct DumpArgs {
  std::string file;
  std::string folder;
};
}  // namespace

void add_dump_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("dump", "Diagnostic dump of raw recordings");
  auto args = std::make_shared<DumpArgs>();
  sub->add_option("FILE", args->file, "Raw recording to dump")->check(kNotEmpty);
  sub->add_option("--folder", args->folder, "Client folder to list (one folder per protocol class)")->check(kNotEmpty);
  sub->callback([&ctx, args] {
    if (args->file.empty() && args->folder.empty()) {
      std::cerr << "dump: give a FILE or --folder DIR\n";
      ctx.exit_code = 2;
      return;
    }
    if (!args->file.empty() && refuse_special_file("dump", args->file)) {
      ctx.exit_code = 1;
      return;
    }
    ctx.exit_code = 0;
    if (!args->folder.empty()) {
      const auto listed = rawfile::dump_folder(std::cout, args->folder, args->file.empty());
      if (listed == 0 && args->file.empty()) {
        std::cerr << "dump: no readable recordings in " << args->folder << '\n';
        for (const auto& left : rawfile::rawlist(args->folder).left_out) print_outcome("dump", left);
        ctx.exit_code = 1;
      }
    }
    if (args->file.empty()) return;
    if (const auto dumped = rawfile::dump_file(std::cout, args->file); !dumped) {
      print_outcome("dump", dumped);
      ctx.exit_code = 1;
    }
  });
}

}  // namespace pravex::cli
