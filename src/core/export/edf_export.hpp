#pragma once
// A recording as an EDF+ file: its channels as signals and every item of its action
// listing as an annotation (each reward an item of its own unless left out).  The desktop
// tool's range window, `pravex-cli edf` and the batch export all write through here.
//
//   EdfOptions options;
//   options.anonymize = true;
//   const EdfExport done = export_edf("24032501.RAW", "session.edf", options);
//   for (const auto& note : done.notes) std::cerr << note << '\n';    // channels left out
//   if (!done.outcome) std::cerr << done.outcome.message() << '\n';   // "<file>: <cause>"

#include <filesystem>
#include <string>
#include <vector>

#include "common/outcome.hpp"
#include "export/recording_edf.hpp"

namespace pravex::exports {

struct EdfExport {
  common::Outcome outcome;         // names the recording or the target that failed
  std::vector<std::string> notes;  // "<recording>: channel 3 (EEG Ch3) left out: ..."
  // What the readers read past in the recording (rawfile/recording_warnings.hpp), naming it.
  std::vector<common::Outcome> warnings;
};

// Writes the file to `out`, replacing it atomically: on failure nothing new is left behind.
// The file goes out record by record; it is never held whole.  `out` is never the
// recording itself nor any other file that reads as a recording; `within` (an export's
// folder) is a folder below which no link on the way to `out` is followed.
EdfExport export_edf(const std::filesystem::path& recording, const std::filesystem::path& out,
                     const EdfOptions& options, const std::filesystem::path& within = {});

}  // namespace pravex::exports
