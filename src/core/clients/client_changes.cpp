#include "clients/client_changes.hpp"

#include <system_error>
#include <utility>

#include "clients/client_index.hpp"
#include "clients/clients_lock.hpp"
#include "clients/records.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"

namespace pravex::clients {

namespace fs = std::filesystem;

std::string field_problem(const ClientFields& fields) {
  if (const NameRule rule = check_fullname(fields.fullname); rule != NameRule::ok)
    return common::latin1_to_utf8(name_rule_message(rule, fields.fullname));  // the change's errors are UTF-8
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
  // From the check to the new index the installation is ours: the codes seen before may
  // be stale, and another program may be making this very client (in another case).
  ClientsLock lock;
  if (!lock.acquire(*data)) {
    out.error = "cannot create the client: " + lock.failure();
    return out;
  }
  const fs::path folder = *data / code.code;
  if (fs::exists(folder, ec) || common::resolve_nocase(folder)) {
    out.error = code_rule_message(CodeRule::exists, code.code);
    return out;
  }
  // The index goes before the new folder is made: killed at any later point, the next list
  // finds no index and rebuilds it with the new client, never an index without it.
  NewClientIndexNeeded(nullptr, env, 0);
  // The folder is made here rather than left to CreateNewClientEntry, which ignores a
  // failure, so that a read-only data folder is reported as such.
  if (!fs::create_directory(folder, ec)) {
    // No error but no new folder: it appeared since the check (a program that ignores the lock).
    out.error = ec ? "cannot create client folder " + folder.string() + ": " + ec.message()
                   : code_rule_message(CodeRule::exists, code.code);
    return out;
  }
  common::Outcome written;
  out.record =
      CreateNewClientEntry(code.code, fields.fullname, fields.dateofbirth, fields.biologicalsex, env, {}, &written);
  if (!out.record) {
    fs::remove_all(folder, ec);  // ours, made a moment ago: nothing half-written stays
    out.error = "cannot write the client record in " + folder.string() +
                (written.sentence.empty() ? std::string() : ": " + written.sentence);
    return out;
  }
  return out;
}

ClientChange edit_client(const Busy* busy, const config::Edict& env, config::ConfigDict client,
                         const ClientFields& fields) {
  ClientChange out;
  if (out.error = field_problem(fields); !out.error.empty()) return out;
  const std::string* read_from = client.find(config::kFilenameKey);
  if (!read_from) {
    out.error = "the client record was not read from a file; nothing is written";
    return out;
  }
  const fs::path record = *read_from;
  // Read, check and write as one step: another program changing the same client waits,
  // and its change is in the record read here.
  ClientsLock lock;
  if (!lock.acquire(env.DATAPATH)) {
    out.error = "cannot change the client record: " + lock.failure();
    return out;
  }
  auto current = read_client_record(record);
  if (!current) {
    out.error = "cannot change the client record: " + current.outcome.message();
    return out;
  }
  if (out.error = live_record_problem(env, record, *current->find("client.clientid")); !out.error.empty()) return out;
  // Only the fields this edit changes replace what is stored now: a field another program
  // changed since `client` was read keeps that change.
  const std::pair<const char*, const std::string*> changes[] = {{"client.fullname", &fields.fullname},
                                                                {"client.dateofbirth", &fields.dateofbirth},
                                                                {"client.biologicalsex", &fields.biologicalsex}};
  for (const auto& [key, value] : changes)
    if (*value != client.value_or(key, "") || !current->contains(key)) current->set(key, *value);
  // The old index goes first: a kill after the record is written and before the new index
  // is stored then leaves none (the next list rebuilds it), never one with the old name.
  NewClientIndexNeeded(busy, env, 0);
  if (const auto written = rewrite_client_record(*current, record, env); !written) {
    out.error = "cannot write the client record: " + written.message();
    return out;
  }
  if (const auto index = NewClientIndexNeeded(busy, env, 1); !index)
    out.warning = "the client index could not be rebuilt: " + index.message();
  out.record = std::move(*current);
  return out;
}

common::Checked<config::ConfigDict> find_client(const config::Edict& env, std::string_view code) {
  const auto none = [code] {
    return common::Checked<config::ConfigDict>{
        std::nullopt, common::failed(common::ReadStatus::cannot_open, "no client: " + std::string(code))};
  };
  if (!common::is_plain_name(code)) return none();
  const auto folder = common::resolve_nocase(env.DATAPATH / std::string(code));
  if (!folder || !fs::is_directory(*folder)) return none();
  return read_client_record(*folder / std::string(kRecordFile));
}

}  // namespace pravex::clients
