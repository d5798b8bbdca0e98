#pragma once
// Clients archived as "<ARCHIVES>/<code>.zip": the archive holds the client's folder,
// and its record file "<code>/client." tells who the client is.
//
//   for (const ArchiveLine& a : ArchiveClientLines(env.ARCHIVES, select_mode(env), busy)) ...   // a.line
//   const std::optional<config::ConfigDict> chosen = ArchiveChoice(line);   // {"client.clientid": code}
//   const auto record = ReadArchiveClient(env.ARCHIVES / "OLDCLIENT.zip");  // who the client was

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clients/busy.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

// The record dictionary of one archive: member "c/client." or else "c/CLIENT." (c = the
// archive's file name without ".zip"), read with LoadConfigString.  Nothing when the
// archive cannot be opened, lacks both members, the member is empty, too large for a
// record file, breaks the dialect, or names no "client.clientid" that is a plain folder
// name.
std::optional<config::ConfigDict> ReadArchiveClient(const std::filesystem::path& archive);

struct ArchiveLine {
  std::string line;               // code padded to 32, two blanks, the masked name
  std::string clientid;           // the code the line stands for
  std::filesystem::path archive;  // where it came from
};

// What the archive selection lists: one line per readable archive in "<archives>/*.zip",
// names masked under `mode` (HipSelect), sorted with igsort.
std::vector<ArchiveLine> ArchiveClientLines(const std::filesystem::path& archives, std::string_view mode,
                                            const Busy* busy = nullptr);

// The result of choosing a line of the archive list: {"client.clientid": first word of
// the line}, or nothing for a line without a plain code.
std::optional<config::ConfigDict> ArchiveChoice(std::string_view line);

}  // namespace pravex::clients
