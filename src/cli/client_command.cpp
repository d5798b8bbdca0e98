// pravex-cli client add|edit: creates a client or changes its name, date of birth and sex
// under the same rules as the creation and editing dialogs, and prints the record written
// as JSON.  A refused value: exit 1 and one line naming the broken rule.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "clients/client_changes.hpp"
#include "clients/environment.hpp"
#include "common/text.hpp"
#include "config/startup.hpp"

namespace pravex::cli {

namespace {

struct ClientOptions {
  std::string code;
  std::optional<std::string> name;  // nothing: not given
  std::optional<std::string> dob;
  std::optional<std::string> sex;
  std::string install_dir;
};

// The options as CLI11 fills them; the ones not given become nothing.
struct ClientArgs {
  ClientOptions opts;
  std::string name, dob, sex;
  CLI::Option* name_opt = nullptr;
  CLI::Option* dob_opt = nullptr;
  CLI::Option* sex_opt = nullptr;

  ClientOptions given() const {
    ClientOptions out = opts;
    if (name_opt->count() > 0) out.name = name;
    if (dob_opt->count() > 0) out.dob = dob;
    if (sex_opt->count() > 0) out.sex = sex;
    return out;
  }
};

std::optional<config::Edict> environment(const ClientOptions& opts) {
  const std::filesystem::path install =
      opts.install_dir.empty() ? config::default_install_dir() : std::filesystem::path(opts.install_dir);
  std::error_code ec;
  if (!std::filesystem::is_directory(install, ec)) {
    std::cerr << "no installation folder: " << install.string() << '\n';
    return std::nullopt;
  }
  // DATAPATH comes from the suite's settings, as at start-up.
  auto settings = config::ReadSomeEnvSettings(
      install, [](std::string_view, std::string_view, const config::StreamValue&, std::string_view) {});
  // A client made in the default folder while the settings name another would be lost to
  // every later list.
  if (!settings.folders) {
    std::cerr << common::latin1_to_utf8(settings.folders.message()) << '\n';
    return std::nullopt;
  }
  clients::SetEdict(settings.edict);
  return clients::localedict();
}

// The arguments (UTF-8) as the record's Latin-1 fields; false after printing why not.
bool take_fields(const ClientOptions& opts, clients::ClientFields& fields) {
  if (opts.name) {
    const auto latin1 = common::utf8_to_latin1_exact(*opts.name);
    if (!latin1) {
      std::cerr << "full name holds characters outside Latin-1: " << *opts.name << '\n';
      return false;
    }
    fields.fullname = *latin1;
  }
  if (opts.dob) fields.dateofbirth = *opts.dob;
  if (opts.sex) {
    const auto sex = clients::parse_sex(*opts.sex);
    if (!sex) {
      std::cerr << "biological sex must be M or F: " << *opts.sex << '\n';
      return false;
    }
    fields.biologicalsex = *sex;
  }
  return true;
}

// `done` says what happened to the files ("created", "changed"): when the record cannot be
// printed the change has still been made, and a script must not take it for a failure
// that left nothing behind.
int report(const clients::ClientChange& change, std::string_view done) {
  if (!change) {
    std::cerr << change.error << '\n';  // the messages quote the text as it was given
    return 1;
  }
  if (!change.warning.empty()) std::cerr << change.warning << '\n';
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : *change.record) {
    if (key == config::kFilenameKey) continue;
    out[common::latin1_to_utf8(key)] = common::latin1_to_utf8(value);
  }
  errno = 0;
  std::cout << out.dump() << '\n';
  if (!std::cout.flush()) {
    const int err = errno;
    std::cerr << "client " << common::latin1_to_utf8(change.record->value_or("client.clientid", "")) << " was " << done
              << ", but its record could not be printed" << (err ? std::string(": ") + std::strerror(err) : "") << '\n';
    return 1;
  }
  return 0;
}

int run_add(const ClientOptions& opts) {
  const auto env = environment(opts);
  if (!env) return 1;
  clients::ClientFields fields;
  if (!take_fields(opts, fields)) return 1;
  return report(clients::create_client(*env, opts.code, fields, clients::existing_codes(nullptr, *env)), "created");
}

int run_edit(const ClientOptions& opts) {
  const auto env = environment(opts);
  if (!env) return 1;
  auto client = clients::find_client(*env, opts.code);
  if (!client) {
    // A record that is there but cannot be read is named with its cause, not called missing.
    const bool missing = client.outcome.file.empty();
    std::cerr << (missing ? "" : "the client's record cannot be read: ") << client.outcome.message() << '\n';
    return 1;
  }
  clients::ClientFields fields;
  fields.fullname = client->value_or("client.fullname", "");
  fields.dateofbirth = client->value_or("client.dateofbirth", "");
  fields.biologicalsex = client->value_or("client.biologicalsex", "");
  if (!take_fields(opts, fields)) return 1;
  return report(clients::edit_client(nullptr, *env, std::move(*client), fields), "changed");
}

}  // namespace

void add_client_command(CLI::App& app, CommandContext& ctx) {
  auto* client = app.add_subcommand("client", "Create a client or change its personal fields");
  client->require_subcommand(1);

  auto add = std::make_shared<ClientArgs>();
  auto* add_cmd = client->add_subcommand("add", "Create a client folder and record (prints the record as JSON)");
  add_cmd->add_option("CODE", add->opts.code, "Client code: a letter, then letters, digits, _ or -")
      ->required()
      ->check(kNotEmpty);
  add->name_opt = add_cmd->add_option("--name", add->name, "Full name")->required();
  add->dob_opt =
      add_cmd->add_option("--dob", add->dob, "Date of birth MM/DD/YYYY (years 0-50: 20xx, 51-99: 19xx)")->required();
  add->sex_opt = add_cmd->add_option("--sex", add->sex, "Biological sex M or F")->required();
  add_cmd->add_option("--install-dir", add->opts.install_dir, "Installation folder (default: the suite's)")
      ->check(kNotEmpty);
  add_cmd->callback([&ctx, add] { ctx.exit_code = run_add(add->given()); });

  auto edit = std::make_shared<ClientArgs>();
  auto* edit_cmd = client->add_subcommand("edit", "Change a client's record (prints the record as JSON)");
  edit_cmd->add_option("CODE", edit->opts.code, "Client code")->required()->check(kNotEmpty);
  edit->name_opt = edit_cmd->add_option("--name", edit->name, "New full name");
  edit->dob_opt = edit_cmd->add_option("--dob", edit->dob, "New date of birth MM/DD/YYYY");
  edit->sex_opt = edit_cmd->add_option("--sex", edit->sex, "New biological sex M or F");
  edit_cmd->add_option("--install-dir", edit->opts.install_dir, "Installation folder (default: the suite's)")
      ->check(kNotEmpty);
  edit_cmd->callback([&ctx, edit] { ctx.exit_code = run_edit(edit->given()); });
}

}  // namespace pravex::cli
