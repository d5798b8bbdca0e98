#include "clients/client_changes.hpp"

#include <system_error>

#include "clients/client_index.hpp"
#include "clients/records.hpp"
#include "common/paths.hpp"

namespace pravex::clients {

namespace fs = std::filesystem;

std::string field_problem(const ClientFields& fields) {
  if (const NameRule rule = check_fullname(fields.fullname); rule != NameRule::ok)
    return name_rule_message(rule, fields.fullname);
  if (const DateRule rule = check_date(fields.dateofbirth); rule != DateRule::ok)
    return date_rule_message(rule, fields.dateofbirth);
  if (fields.biologicalsex != "M" && fields.biologicalsex != "F")
    return "biological sex must be M or F: " + fields.biologicalsex;
  return {};
}

ExistingCodes existing_codes(const Busy* busy, const config::Edict& env) {
  return existing_codes(makeClist(busy, env, false), env.DATAPATH);
}

ClientChange create_client(const config::Edict& env, std::string_view typed_code, const ClientFields& fields,
                           const ExistingCodes& existing) {
  ClientChange out;
  const CodeCheck code = check_new_code(typed_code, existing);
  if (code.rule != CodeRule::ok) {
    out.error = code_rule_message(code.rule, code.code);
    return out;
  }
  if (out.error = field_problem(fields); !out.error.empty()) return out;

  std::error_code ec;
  const auto data = common::resolve_nocase(env.DATAPATH);
  if (!data || !fs::is_directory(*data, ec)) {
    out.error = "no client data folder: " + env.DATAPATH.string();
    return out;
  }
  const fs::path folder = *data / code.code;
  if (fs::exists(folder, ec) || common::resolve_nocase(folder)) {
    out.error = code_rule_message(CodeRule::exists, code.code);
    return out;
  }
  // The folder is made here rather than left to CreateNewClientEntry, which ignores a
  // failure, so that a read-only data folder is reported as such.
  if (!fs::create_directory(folder, ec)) {
    out.error = "cannot create client folder " + folder.string() + ": " + ec.message();
    return out;
  }
  out.record = CreateNewClientEntry(code.code, fields.fullname, fields.dateofbirth, fields.biologicalsex, env);
  if (!out.record) {
    fs::remove_all(folder, ec);  // ours, made a moment ago: nothing half-written stays
    out.error = "cannot write the client record in " + folder.string();
    return out;
  }
  NewClientIndexNeeded(nullptr, env, 0);
  return out;
}

ClientChange edit_client(const Busy* busy, const config::Edict& env, config::ConfigDict client,
                         const ClientFields& fields) {
  ClientChange out;
  if (out.error = field_problem(fields); !out.error.empty()) return out;
  client.set("client.fullname", fields.fullname);
  client.set("client.dateofbirth", fields.dateofbirth);
  client.set("client.biologicalsex", fields.biologicalsex);
  if (const auto written = WriteClientFile(client, env); !written) {
    out.error = "cannot write the client record: " + written.error;
    return out;
  }
  if (const auto index = NewClientIndexNeeded(busy, env, 1); !index)
    out.warning = "the client index could not be rebuilt: " + index.error;
  out.record = std::move(client);
  return out;
}

std::optional<config::ConfigDict> find_client(const config::Edict& env, std::string_view code) {
  if (!common::is_plain_name(code)) return std::nullopt;
  return GetClientFile(env.DATAPATH / std::string(code));
}

}  // namespace pravex::clients
