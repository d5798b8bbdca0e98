// pravex-cli records FILE: every control record in file order as JSON
//   {"status": 0|256, "records": [{"size": S, "code": C, "time": T, "payload": "<hex>"}...]}
// The JSON is printed in both cases; status 256 (no readable control chain) also exits 1.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::cli {

namespace {

std::string hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace

void add_records_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("records", "Print the control records of a raw recording as JSON");
  auto file = std::make_shared<std::string>();
  sub->add_option("FILE", *file, "Raw recording (.RAW)")->required();
  sub->callback([&ctx, file] {
    if (refuse_special_file("records", *file)) {
      ctx.exit_code = 1;
      return;
    }
    const auto result = rawfile::rawcb(*file);
    nlohmann::ordered_json out;
    out["status"] = result.status;
    auto records = nlohmann::ordered_json::array();
    for (const auto& r : result.records) {
      nlohmann::ordered_json record;
      record["size"] = r.size;
      record["code"] = r.code;
      record["time"] = r.time;
      record["payload"] = hex(r.payload);
      records.push_back(std::move(record));
    }
    out["records"] = std::move(records);
    std::cout << out.dump() << '\n';
    if (result.status != rawfile::RAW_OK) {
      std::cerr << "records: " << result.outcome.message() << '\n';
      ctx.exit_code = 1;
      return;
    }
    ctx.exit_code = 0;
  });
}

}  // namespace pravex::cli
