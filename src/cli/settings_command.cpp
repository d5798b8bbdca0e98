// pravex-cli settings [--install-dir DIR]: the suite's merged settings ("SETTINGS" of the
// environment dictionary) as start-up builds them, as a JSON object: null, true/false,
// numbers, strings (bytes shown as ISO 8859-1), arrays for tuples and lists, objects for
// dictionaries.  Like start-up, it writes value files that are missing.  Folder settings
// that name no folder are reported on stderr; the output stays a result (exit 0).  A
// main definitions file that cannot be read is reported with its cause and exits 1.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/commands.hpp"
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

nlohmann::ordered_json to_json(const config::StreamValue& v) {
  using config::StreamKind;
  switch (v.kind()) {
    case StreamKind::null:
      return nullptr;
    case StreamKind::boolean:
      return *v.as_bool();
    case StreamKind::integer:
    case StreamKind::long_integer:
      return *v.as_integer();
    case StreamKind::floating:
      return *v.as_number();
    case StreamKind::byte_string:
    case StreamKind::text_string:
      return json_text(v);
    case StreamKind::tuple:
    case StreamKind::list: {
      auto out = nlohmann::ordered_json::array();
      for (const auto& item : *v.as_sequence()) out.push_back(to_json(item));
      return out;
    }
    case StreamKind::dictionary: {
      auto out = nlohmann::ordered_json::object();
      for (const auto& [key, value] : *v.dict()) out[json_text(key)] = to_json(value);
      return out;
    }
  }
  return nullptr;
}

}  // namespace

void add_settings_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("settings", "Print the suite's settings as start-up reads them, as JSON");
  auto dir = std::make_shared<std::string>(config::default_install_dir().string());
  sub->add_option("--install-dir", *dir, "Installation folder of the suite")->capture_default_str();
  sub->callback([&ctx, dir] {
    const auto env = config::ReadSomeEnvSettings(*dir);
    for (const auto& problem : env.problems)
      std::cerr << "settings: " << common::latin1_to_utf8(problem.describe()) << '\n';
    if (!env.main_definitions.ok())
      std::cerr << "settings: " << common::latin1_to_utf8(env.main_definitions.message()) << '\n';
    if (!env.invalid_folders.empty()) std::cerr << "settings: " << config::kInvalidFoldersMessage << '\n';
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : env.edict.SETTINGS) out[json_text(key)] = to_json(value);
    std::cout << out.dump() << '\n';
    // What it has is printed; a definitions file that cannot be read is still a failure.
    ctx.exit_code = env.main_definitions.ok() ? 0 : 1;
  });
}

}  // namespace pravex::cli
