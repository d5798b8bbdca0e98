#pragma once
// A complete, realistic demo installation of the suite: settings definitions and value
// files, the sequence database, client folders with record files, stage files and raw
// recordings whose control records read like real training sessions, and one archived
// client.  The same seed gives the same bytes; the GUI tests, the demo script and the
// screenshots all start from it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace pravex::demo {

struct DemoResult {
  bool ok = false;
  std::string error;                 // what failed, when not ok
  std::vector<std::string> clients;  // codes of the live clients, in creation order
  std::size_t recordings = 0;        // raw recordings written
  explicit operator bool() const { return ok; }
};

// Builds the installation under `dir` (created when missing; files of an earlier demo
// there are overwritten).  Layout, relative to `dir`:
//   BIN/SETTINGS/prefdict.pkl            preference definitions (object stream)
//   Preferences/Settings/*.nin           their value files
//   Preferences/<class>/stages.<layout>  stage files of the installation
//   BIN/Protocol/seqdb.dat               sequence database with a "layouts" section
//   CLIENTS/<code>/CLIENT                record files (one client without a GUID)
//   CLIENTS/<code>/<class>/Stages.<layout>, CLIENTS/<code>/<class>/*.RAW
//   ARCHIVES/<code>.zip                  an archived client ("<code>/client.")
//   Utilities/, Export/, Print/, Results/
DemoResult make_demo_installation(const std::filesystem::path& dir, unsigned seed = 1);

}  // namespace pravex::demo
