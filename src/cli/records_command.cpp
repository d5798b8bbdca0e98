// pravex-cli records FILE: every control record in file order as JSON
//   {"status": 0|256, "records": [{"size": S, "code": C, "time": T, "payload": "<hex>"}...]}
// The JSON is printed in both cases; status 256 (no readable control chain) also exits 1.
// Records are written as the chain is walked, so memory stays flat whatever the size of
// the recording; the chain is checked whole first, so a failure never leaves half a list.
#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/warnings.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_warnings.hpp"

namespace pravex::cli {

namespace {

void append_hex(std::string& out, rawfile::ByteView bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  for (const std::byte b : bytes) {
    const auto u = std::to_integer<unsigned>(b);
    out.push_back(digits[u >> 4]);
    out.push_back(digits[u & 15]);
  }
}

// The whole recording checked as rawcb checks it: the header, then the chain to its end.
common::Outcome check_records(rawfile::ByteView file, common::PageReleaser& pages, const std::string& path) {
  if (auto header = rawfile::recording_header_outcome(file); !header) return header;
  std::vector<common::Outcome> warnings;
  auto walked = rawfile::walk_control_chain(
      file, rawfile::read_recording_header(file)->CONTROLOFFSET, [](const rawfile::RecordView&) {}, &pages, &warnings);
  rawfile::cap_warnings(warnings);
  for (auto& w : warnings) w = common::in_file(std::move(w), path);
  print_warnings("records", warnings);  // before the first row: the rows may be many
  return walked;
}

int print_records(const std::string& path) {
  const auto file = rawfile::open_recording(path);
  common::Outcome outcome = file ? common::Outcome{} : file.outcome;
  std::optional<common::PageReleaser> pages;
  if (file) {
    pages.emplace(*file);
    outcome = common::in_file(check_records(file->bytes(), *pages, path), path);
  }
  std::cout << "{\"status\":" << (outcome ? rawfile::RAW_OK : rawfile::RAW_FAILURE) << ",\"records\":[";
  if (outcome) {
    std::string line;
    bool first = true;
    const auto bytes = file->bytes();
    rawfile::walk_control_chain(
        bytes, rawfile::read_recording_header(bytes)->CONTROLOFFSET,
        [&](const rawfile::RecordView& r) {
          line.assign(first ? "{\"size\":" : ",{\"size\":");
          first = false;
          line += std::to_string(r.size) + ",\"code\":" + std::to_string(r.code) +
                  ",\"time\":" + std::to_string(r.time) + ",\"payload\":\"";
          append_hex(line, r.payload);
          line += "\"}";
          std::cout << line;
        },
        &*pages);
  }
  std::cout << "]}\n";
  if (!outcome) {
    std::cerr << "records: " << outcome.message() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

void add_records_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("records", "Print the control records of a raw recording as JSON");
  auto file = std::make_shared<std::string>();
  sub->add_option("FILE", *file, "Raw recording (.RAW)")->required()->check(kNotEmpty);
  sub->callback([&ctx, file] {
    if (refuse_special_file("records", *file)) {
      ctx.exit_code = 1;
      return;
    }
    ctx.exit_code = print_records(*file);
  });
}

}  // namespace pravex::cli
