// pravex-cli ini FILE: the INI file as the JSON object of its ConfigDict
//   {"section.option": "value", ..., "__filename": "path"}
// Texts from the file are bytes, shown as ISO 8859-1.  A file that cannot be read or
// breaks the dialect: exit 1 with the reason on stderr.
#include <iostream>
#include <memory>
#include <string>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/json_object.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"

namespace pravex::cli {

void add_ini_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("ini", "Print an INI file of the suite as a JSON object");
  auto file = std::make_shared<std::string>();
  sub->add_option("FILE", *file, "INI file (client record, seqdb.dat, options file)")->required()->check(kNotEmpty);
  sub->callback([&ctx, file] {
    if (refuse_special_file("ini", *file)) {
      ctx.exit_code = 1;
      return;
    }
    auto loaded = config::LoadConfig(*file);
    if (!loaded) {
      std::string reason = loaded.error;
      if (!loaded.outcome.ok()) reason += " (" + loaded.outcome.message() + ")";
      for (char& c : reason)
        if (c == '\n' || c == '\t') c = ' ';
      std::cerr << "ini: " << common::latin1_to_utf8(reason) << '\n';
      ctx.exit_code = 1;
      return;
    }
    JsonObjectStream out(std::cout);
    for (const auto& [key, value] : *loaded) out.add_string(common::latin1_to_utf8(key), common::latin1_to_utf8(value));
    out.finish();
    std::cout << '\n';
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
