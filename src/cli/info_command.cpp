// pravex-cli info FILE: the recording summary as JSON
//   {"length": L, "rate": R, "events": [[kind, time] | [kind, time, "text"]...],
//    "sites": [count, "s0", "s1", "s2", "s3"]}
// Texts from the file are bytes, shown as ISO 8859-1.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "cli/warnings.hpp"
#include "common/text.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::cli {

void add_info_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("info", "Print the summary of a raw recording as JSON");
  auto file = std::make_shared<std::string>();
  sub->add_option("FILE", *file, "Raw recording (.RAW)")->required()->check(kNotEmpty);
  sub->callback([&ctx, file] {
    if (refuse_special_file("info", *file)) {
      ctx.exit_code = 1;
      return;
    }
    const auto info = rawfile::rawinfo(*file);
    if (!info) {
      print_outcome("info", info.outcome);
      ctx.exit_code = 1;
      return;
    }
    print_warnings("info", info->warnings);
    nlohmann::ordered_json out;
    out["length"] = info->length;
    out["rate"] = info->rate;
    auto events = nlohmann::ordered_json::array();
    for (const auto& e : info->events) {
      auto event = nlohmann::ordered_json::array({e.kind, e.time});
      if (e.text) event.push_back(common::latin1_to_utf8(*e.text));
      events.push_back(std::move(event));
    }
    out["events"] = std::move(events);
    auto sites = nlohmann::ordered_json::array({info->sites.count});
    for (const auto& site : info->sites.sites) sites.push_back(common::latin1_to_utf8(site));
    out["sites"] = std::move(sites);
    std::cout << out.dump() << '\n';
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
