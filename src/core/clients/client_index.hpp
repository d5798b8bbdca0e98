#pragma once
// Scanning client folders, the cached index "Clients.index", and the lines of the client
// list that the selection dialog shows.
//
//   ScanReport report;
//   const std::vector<std::string> lines = makeClist(busy, env, false, std::nullopt, false, &report);
//   for (const common::Outcome& skipped : report.skipped) std::cerr << skipped.message() << '\n';
//   auto client = ChosenClient(env, lines[row], false, list_base_folder(env, std::nullopt));
//   NewClientIndexNeeded(busy, env, 0);   // after a change: the next list rebuilds the index

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clients/busy.hpp"
#include "clients/clients_lock.hpp"
#include "clients/index_file.hpp"
#include "common/atomic_write.hpp"
#include "common/outcome.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

inline constexpr std::string_view kIndexFile = "Clients.index";
inline constexpr std::string_view kIndexWorkFile = "Clients.indexWORK";

// What a scan or an index load met besides the clients it found: record files left out
// (with the cause) and files it could not write (a GUID back-fill, the index itself).
// The list is still built; callers report the write failures to the user.
struct ScanReport {
  std::vector<common::Outcome> skipped;
  std::vector<common::Outcome> write_failures;
};

// The outcome that names the index file and why a rebuild could not store it.
common::Outcome index_write_failure(const config::Edict& env, const common::Outcome& written);

namespace detail {

// Scans the folders matching `pattern` (a folder followed by a wildcard name such as
// "*"; default "<DATAPATH>/*").  Live scan: ordinary folders whose record names the
// folder's own client code; sham scan: only sham folders (clients/sham.hpp), whatever
// code they hold.  Record files without a GUID get one on the way; unless this scan is
// itself the index rebuild (`index_rebuild`), the index is rebuilt once afterwards.
// `busy` shows "Busy examining client files..." while the scan runs.
ClientIndex makeClist(const Busy* busy, const config::Edict& env,
                      const std::optional<std::filesystem::path>& pattern = {}, bool live = true,
                      bool index_rebuild = false, ScanReport* report = nullptr);

// The index from "Clients.index", rebuilt first when the file is missing or cannot be
// read as an index.  When a rebuild cannot store the file, the scanned index is still
// returned and `write_error` (when given) says why.
ClientIndex loadCdict(const Busy* busy, const config::Edict& env, std::string* write_error = nullptr,
                      ScanReport* report = nullptr);

}  // namespace detail

// The sham clients of "<DATAPATH>/*".
ClientIndex ShamClientList(const Busy* busy, const config::Edict& env);

// force 0: deletes the index (the next load rebuilds it).  Otherwise rebuilds it now: a
// live scan written completely to "Clients.indexWORK" and renamed over "Clients.index",
// so a reader finds the old index, the new one, or none, never a part.
common::Outcome NewClientIndexNeeded(const Busy* busy, const config::Edict& env, int force);

// The lines of the client list, sorted by code without regard to case: "<code padded to
// 32> <masked name>", or with `protocol` one line per class in use, "<class padded to
// 5><code padded to 32> <masked name>".  Source: a scan of `pattern` when given (sham
// scan with `sham`), else a sham scan of DATAPATH with `sham`, else the index.  Names
// masked under "HipSelect".  Entries whose code is not a plain folder name are left out
// (they could not be opened).
std::vector<std::string> makeClist(const Busy* busy, const config::Edict& env, bool protocol,
                                   const std::optional<std::filesystem::path>& pattern = {}, bool sham = false,
                                   ScanReport* report = nullptr);
// The same on the module environment (localedict).
std::vector<std::string> makeClist(const Busy* busy, bool protocol,
                                   const std::optional<std::filesystem::path>& pattern = {}, bool sham = false,
                                   ScanReport* report = nullptr);

// The lines of an index as makeClist builds them.
std::vector<std::string> client_lines(const ClientIndex& index, bool protocol, std::string_view mode);

// --- What the selection dialog needs besides the lines -----------------------------

// The folder whose client folders the list shows: the pattern's folder, else DATAPATH.
std::filesystem::path list_base_folder(const config::Edict& env, const std::optional<std::filesystem::path>& pattern);

// The record of a chosen list line: "<base>/<code>/CLIENT." read with LoadConfig (with
// "__filename"), a missing GUID back-filled (UpdateClientGUIDEntry, which rebuilds the
// index) and the file read again, and with `protocol` "pcode" = the line's class.
// Nothing when the line holds no plain code or the record is unreadable or has no
// "client.clientid".
// A GUID back-fill that cannot be written goes to `report` (when given).
std::optional<config::ConfigDict> ChosenClient(const config::Edict& env, std::string_view line, bool protocol,
                                               const std::filesystem::path& base, ScanReport* report = nullptr);

// The line that shows a previously chosen client, to preselect it when the list holds
// an equal line: its code, its name masked by HIPAA under "HipSelect", and with
// `protocol` the class column from `previous_class`.
std::string PreselectLine(const config::Edict& env, const config::ConfigDict& previous, std::string_view previous_class,
                          bool protocol);

}  // namespace pravex::clients
