#pragma once
// Creating a client and changing one, with every rule checked before anything is written.
// The dialogs and pravex-cli collect the values their own way and end here.
//
//   const ClientFields fields{"Jane Doe", "3/7/1990", "F"};
//   const ClientChange made = create_client(env, " JDoe ", fields, existing_codes(busy, env));
//   if (!made) std::cerr << made.error << '\n';   // the broken rule, or the write that failed
//   else if (!made.warning.empty()) std::cerr << made.warning << '\n';
//   if (auto client = find_client(env, "jdoe")) edit_client(busy, env, *client, fields);

#include <optional>
#include <string>
#include <string_view>

#include "clients/busy.hpp"
#include "clients/client_rules.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

// The personal fields of a record, as Latin-1 bytes.
struct ClientFields {
  std::string fullname;
  std::string dateofbirth;
  std::string biologicalsex;  // "M" or "F"
};

struct ClientChange {
  std::optional<config::ConfigDict> record;  // the dictionary written; nothing on refusal or failure
  std::string error;                         // one line (UTF-8): the broken rule or the failed write
  std::string warning;                       // written, but the index could not be rebuilt
  explicit operator bool() const { return record.has_value(); }
};

// The first broken field rule of `fields` as one line, or empty.
std::string field_problem(const ClientFields& fields);

// The existing codes of the installation: the client list from the index (rebuilt when
// missing) and the folders under DATAPATH.
ExistingCodes existing_codes(const Busy* busy, const config::Edict& env);

// Checks the typed code (trimmed) and the fields, then creates the client folder and its
// record with CreateNewClientEntry and deletes the index so that the next list rebuilds
// it.  A refusal or a failed write leaves no folder, no record and the index untouched.
// The installation's lock is held from the check of the code (no folder of that name in
// any case) to the index.
ClientChange create_client(const config::Edict& env, std::string_view typed_code, const ClientFields& fields,
                           const ExistingCodes& existing);

// Changes the fields of the client whose record `client` was read (its "__filename") and
// rebuilds the index at once (`busy` shows the rebuild).  Under the installation's lock the
// record is read again, refused unless it is a live client's own (live_record_problem),
// given the fields that differ from `client` (another program's change of the others
// stays) and written back to that same file.
ClientChange edit_client(const Busy* busy, const config::Edict& env, config::ConfigDict client,
                         const ClientFields& fields);

// The record of the client with that code (folder found without regard to case), or why
// there is none: no such client ("no client: <code>"), or the record's own cause when the
// folder is there but its record cannot be read (a damaged line, a FIFO, unreadable).
common::Checked<config::ConfigDict> find_client(const config::Edict& env, std::string_view code);

}  // namespace pravex::clients
