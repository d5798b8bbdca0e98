#pragma once
// Preference definitions and the merged dictionary of a whole definitions file
// (PrefsDict, TransferOld).
//
//   PrefsDictOptions options;
//   options.basepath = install_dir / "Preferences" / "Settings";   // the value files
//   options.deffilebase = install_dir / "BIN" / "SETTINGS";        // the definitions file
//   const PrefsOutcome<StreamDict> settings = PrefsDict("prefdict.pkl", options);
//   if (settings.error) std::cerr << settings.error->describe() << '\n';
//   else if (!settings) std::cerr << settings.outcome.message() << '\n';   // no definitions file

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"
#include "config/object_stream.hpp"
#include "config/ordered_dict.hpp"
#include "config/user_prefs.hpp"

namespace pravex::config {

// One definition of a definitions file.  The tables are the decoded dictionaries
// themselves (shared with the decoded file), so changes made in place reach every
// place that holds them.
struct PrefDefinition {
  std::string filename;    // value-file name, relative to the value folder
  std::string tabname;     // page title in the preferences editor
  StreamValue order;       // list or tuple of names
  DictPtr enumerations;    // name -> list/tuple of items
  DictPtr allowed;         // name -> (type, default, comment[, locked])
  StreamValue deprecated;  // list/tuple of names, or null
  DictPtr extra;           // name -> further items (7-element definitions), or null
  std::size_t elements = 5;
};

// The definition in a decoded value; an error for anything but a 5-, 6- or 7-element
// tuple or list of the documented shapes.
PrefsOutcome<PrefDefinition> to_definition(const StreamValue& value);

// Definition key to definition, without "VERSION", in sorted key order.
using Definitions = std::vector<std::pair<std::string, PrefDefinition>>;

// Reads a definitions file in text mode.  Nothing (and no error) when the file cannot
// be opened (outcome status cannot_open) or is unreadable (any other status, with the
// place); an error for a definition of the wrong shape.
PrefsOutcome<Definitions> read_definitions(const std::filesystem::path& file);

struct PrefsDictOptions {
  std::filesystem::path basepath;                     // value folder (empty: names used as they are)
  int bridgewords = 1;                                // nonzero: keys through BridgeWords
  OrderedDict<std::vector<std::string>> limitations;  // definition name -> names to lock
  std::optional<std::filesystem::path> deffilebase;   // definitions folder (empty: the value folder)
  int mergeold = 0;                                   // 1: old device values; 2: display mode
  int allowextra = 0;                                 // nonzero: append extra enumeration items
  SayWhy saywhy = default_saywhy();
  // When given, a set that fails (a bad value line, a value file that cannot be read or
  // written) is told here and left out, and the other sets are still read; without it
  // the first failure ends the whole read.
  // Each failure told there names, in `left_out`, the preferences its set defines.
  std::vector<PrefsError>* failures = nullptr;
  // When given, every stored value a set could not take (its default used instead), with
  // its file, line and why.
  std::vector<common::Outcome>* invalid_values = nullptr;
};

// Locks the names `limitations` lists for the definition's name (its key without the
// first two characters) and, when `allowextra` is nonzero, appends its own extra
// enumeration items; both in place, as every holder of the tables sees.
void prepare_definition(std::string_view key, PrefDefinition& def,
                        const OrderedDict<std::vector<std::string>>& limitations, int allowextra);

// The merged values of every set a definitions file defines.  `value` empty and no
// error: the definitions file is missing or unreadable (no value file is touched;
// `outcome` says which and where).
// An error: a failure passed on from a set (unparsable line, invalid default, write
// failure, a definition of the wrong shape).
PrefsOutcome<StreamDict> PrefsDict(std::string_view deffile, const PrefsDictOptions& options = {});

// PrefsDict with the old device values carried forward (mergeold 1).
PrefsOutcome<StreamDict> TransferOld(std::string_view deffile, PrefsDictOptions options = {});

// The file `filename` (suite path text, "\" or "/" between folders) names under a value
// folder: a value file of a definition, or the definitions file itself.  Only a name that
// stays inside the folder is taken: an empty or absolute name, a drive, "..", a device
// name or a symbolic link leading out of the folder is refused with the name and why (no
// file named; the caller names the definitions file that holds it).  With an empty folder
// the name is taken as it stands, under the same rules.
//
//   const auto file = value_file_path(settings_folder, "..\\..\\victim.txt");
//   if (!file) std::cerr << file.outcome.sentence << '\n';   // "value-file name '..\\..\\victim.txt' ..."
common::Checked<std::filesystem::path> value_file_path(const std::filesystem::path& basepath,
                                                       std::string_view filename);

}  // namespace pravex::config
