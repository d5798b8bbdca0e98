#pragma once
// Client record files: "<DATAPATH>/<code>/CLIENT.", INI text with the client's code,
// name, date of birth, sex and compressed GUID.
//
// A record names its client by "client.clientid", and that code becomes part of paths
// (the client folder).  A code that is not a plain folder name (a path separator, "..",
// a drive, a NUL byte) would lead outside the client data, so a record with such a code
// is treated as unreadable everywhere in this module.
//
//   if (auto client = GetClientFile(env.DATAPATH / "AB123")) {   // "<folder>/CLIENT." in any case
//     client->set("client.fullname", "Ann Brown");
//     if (const auto written = WriteClientFile(*client, env); !written) std::cerr << written.error << '\n';
//   }
//   CreateNewClientEntry("JDoe", "Jane Doe", "3/7/1990", "F", env);   // folder, record, fresh GUID

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "clients/busy.hpp"
#include "common/atomic_write.hpp"
#include "common/outcome.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

inline constexpr std::string_view kRecordFile = "CLIENT.";

// The record of a client folder ("<folder>/Client.", any case).  Nothing when the file
// cannot be read, breaks the dialect, or has no usable "client.clientid".
std::optional<config::ConfigDict> GetClientFile(const std::filesystem::path& folder);

// The record in a file.  Nothing on any failure, as GetClientFile.
std::optional<config::ConfigDict> ReadClientFile(const std::filesystem::path& path);
// The same with the cause of a failure: the file cannot be opened, the line that breaks
// the dialect, no "client.clientid", or a code that is not a plain folder name.
common::Checked<config::ConfigDict> read_client_record(const std::filesystem::path& path);

// Writes the record to `target`, or else to "<DATAPATH>/<client.clientid>/CLIENT.",
// replacing the file atomically.  Removes "pcode" from `client` (it is never stored).
// Fails without a target when the record has no plain client code or its folder is missing.
common::Outcome WriteClientFile(config::ConfigDict& client, const config::Edict& env,
                                const std::optional<std::filesystem::path>& target = {});

// Why the record file `path` (as read), holding the client code `code`, is not the record
// of a live client that may be rewritten: the file must lie in an ordinary (not sham)
// folder directly under DATAPATH whose name is the code without regard to case.  A record
// elsewhere, such as a clinician's backup copy in a folder of another name, is not written
// back.  Empty when it is a live client's record.
std::string live_record_problem(const config::Edict& env, const std::filesystem::path& path, std::string_view code);

// Writes `client` back to the record file it was read from, `path`, replaced atomically;
// a symbolic link on the way may not lead out of DATAPATH.  Removes "pcode" from `client`.
common::Outcome rewrite_client_record(config::ConfigDict& client, const std::filesystem::path& path,
                                      const config::Edict& env);

// Creates "<DATAPATH>/<code>" (an existing folder is fine) and its record file with a
// fresh GUID, under the installation's lock (clients/clients_lock.hpp).  Returns the
// dictionary written, or nothing when the code is not a plain folder name or the file
// could not be written (then `failure`, when given, gets the writer's cause).
std::optional<config::ConfigDict> CreateNewClientEntry(std::string_view code, std::string_view fullname,
                                                       std::string_view dateofbirth, std::string_view biologicalsex,
                                                       const config::Edict& env, std::string_view remark = {},
                                                       common::Outcome* failure = nullptr);

// Results of the GUID back-fill.  0 and 2 (and 1 for UpdateClientGUIDEntry) are the
// suite's; 3 and 4 name failures it left as plain errors of the operation.
enum class GuidUpdate : int {
  done = 0,          // the file has a GUID now (or no GUID could be made)
  no_record = 1,     // no record file for that code
  no_clientid = 2,   // the file has no "client.clientid"
  unreadable = 3,    // the file cannot be read, breaks the dialect, or its code is not plain
  write_failed = 4,  // the rewritten file could not be stored
};

namespace detail {
// Adds "client.xguid" to a record file that lacks one and rewrites the file (all other
// keys kept).  With `rebuild_index` the client index is then rebuilt from a fresh scan;
// a scan that back-fills passes false and rebuilds once at its end.  `added` reports
// whether the file was rewritten.  The record is read again and rewritten under the lock
// of the folder that holds its client folder (clients/clients_lock.hpp).  A record that a
// symbolic link places outside that folder is not rewritten (write_failed): the tool
// changes no file beyond the folders it manages.  `failure`, when given, receives why the
// file or the rebuilt index could not be written.
GuidUpdate updateGUIDentry(const std::filesystem::path& record, const config::Edict& env, bool rebuild_index = true,
                           bool* added = nullptr, common::Outcome* failure = nullptr);
}  // namespace detail

// The back-fill for "<DATAPATH>/<code>/CLIENT.": no_record when the code is not plain or
// the file does not exist.
GuidUpdate UpdateClientGUIDEntry(std::string_view code, const config::Edict& env, common::Outcome* failure = nullptr);

}  // namespace pravex::clients
