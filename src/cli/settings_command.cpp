// pravex-cli settings [--install-dir DIR]: the suite's merged settings ("SETTINGS" of the
// environment dictionary) as start-up builds them, as a JSON object: null, true/false,
// numbers, strings (bytes shown as ISO 8859-1), arrays for tuples and lists, objects for
// dictionaries.  Like start-up, it writes value files that are missing.  Folder settings
// that name no folder are reported on stderr; the output stays a result (exit 0).  A
// main definitions file that cannot be read, a preference set that cannot be read or
// written, or a stored value its type refuses (file, line, why; its default printed) is
// reported with its cause and exits 1, after what was read is printed.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/json_object.hpp"
#include "cli/terminal_text.hpp"
#include "common/text.hpp"
#include "config/literal.hpp"
#include "config/startup.hpp"

namespace pravex::cli {

namespace {

std::string json_text(const config::StreamValue& v) {
  if (const auto* b = std::get_if<config::ByteString>(&v.v)) return common::latin1_to_utf8(b->bytes);
  if (const auto* t = std::get_if<config::TextString>(&v.v)) return t->utf8;
  return common::latin1_to_utf8(config::text_form(v));
}

// Dictionary keys of different kinds may show as the same text (1 and "1"); the later
// member then takes the earlier one's place, as an object assignment would.
std::string dictionary_json(const config::StreamDict& dict);

std::string to_json(const config::StreamValue& v) {
  using config::StreamKind;
  switch (v.kind()) {
    case StreamKind::null:
      return "null";
    case StreamKind::boolean:
      return *v.as_bool() ? "true" : "false";
    case StreamKind::integer:
    case StreamKind::long_integer:
      return nlohmann::json(*v.as_integer()).dump();
    case StreamKind::floating:
      return nlohmann::json(*v.as_number()).dump();
    case StreamKind::byte_string:
    case StreamKind::text_string:
      return nlohmann::json(json_text(v)).dump();
    case StreamKind::tuple:
    case StreamKind::list: {
      std::string out = "[";
      for (const auto& item : *v.as_sequence()) {
        if (out.size() > 1) out += ',';
        out += to_json(item);
      }
      return out + "]";
    }
    case StreamKind::dictionary:
      return dictionary_json(*v.dict());
  }
  return "null";
}

std::string dictionary_json(const config::StreamDict& dict) {
  std::vector<std::pair<std::string, std::string>> members;
  std::unordered_map<std::string, std::size_t> where;
  for (const auto& [key, value] : dict) {
    auto text = json_text(key);
    auto [it, fresh] = where.try_emplace(text, members.size());
    if (fresh)
      members.emplace_back(std::move(text), to_json(value));
    else
      members[it->second].second = to_json(value);
  }
  JsonObjectText out;
  for (const auto& [key, value] : members) out.add(key, value);
  return std::move(out).finish();
}

}  // namespace

void add_settings_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("settings", "Print the suite's settings as start-up reads them, as JSON");
  auto dir = std::make_shared<std::string>(config::default_install_dir().string());
  sub->add_option("--install-dir", *dir, "Installation folder of the suite")->capture_default_str()->check(kNotEmpty);
  sub->callback([&ctx, dir] {
    const auto env = config::ReadSomeEnvSettings(*dir);
    for (const auto& problem : env.problems)
      std::cerr << "settings: " << common::latin1_to_utf8(problem.describe()) << '\n';
    if (!env.main_definitions.ok()) print_outcome("settings", env.main_definitions);
    for (const auto& invalid : env.invalid_values) print_outcome("settings", invalid);
    if (!env.invalid_folders.empty()) std::cerr << "settings: " << config::kInvalidFoldersMessage << '\n';
    std::cout << dictionary_json(env.edict.SETTINGS) << '\n';
    // What was read is printed; every failure named above still fails the command.
    ctx.exit_code = env.main_definitions.ok() && env.problems.empty() && env.invalid_values.empty() ? 0 : 1;
  });
}

}  // namespace pravex::cli
