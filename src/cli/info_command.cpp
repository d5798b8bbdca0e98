// pravex-cli info FILE: the recording summary as JSON
//   {"length": L, "rate": R, "events": [[kind, time] | [kind, time, "text"]...],
//    "sites": [count, "s0", "s1", "s2", "s3"]}
// Texts from the file are bytes, shown as ISO 8859-1.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "cli/warnings.hpp"
#include "common/text.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/recording_file.hpp"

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
    const auto opened = rawfile::open_recording(*file);
    if (!opened) {
      print_outcome("info", opened.outcome);
      ctx.exit_code = 1;
      return;
    }
    // Written as the events are walked, never held as one document: a recording of
    // millions of events is printed in the memory of a few.
    common::PageReleaser pages(*opened);
    std::string sites;
    rawfile::EventStream stream;
    bool first = true;
    stream.begin = [&](const rawfile::RecordingInfo& info) {
      std::vector<common::Outcome> warnings = info.warnings;
      for (auto& w : warnings) w = common::in_file(std::move(w), *file);
      print_warnings("info", warnings);
      std::cout << "{\"length\":" << nlohmann::ordered_json(info.length).dump()
                << ",\"rate\":" << nlohmann::ordered_json(info.rate).dump() << ",\"events\":[";
      auto listed = nlohmann::ordered_json::array({info.sites.count});
      for (const auto& site : info.sites.sites) listed.push_back(common::latin1_to_utf8(site));
      sites = listed.dump();
    };
    stream.event = [&](rawfile::RecordingEvent&& e) {
      auto event = nlohmann::ordered_json::array({e.kind, e.time});
      if (e.text) event.push_back(common::latin1_to_utf8(*e.text));
      std::cout << (first ? "" : ",") << event.dump();
      first = false;
    };
    if (auto streamed = rawfile::stream_rawinfo(opened->bytes(), stream, 0, *file, &pages); !streamed) {
      print_outcome("info", common::in_file(std::move(streamed), *file));
      ctx.exit_code = 1;
      return;
    }
    std::cout << "],\"sites\":" << sites << "}\n";
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
