#pragma once
// Export for analysis: the action listing of every recording of every client (or of one
// client) under a recordings folder, one file per recording, in a folder per client and
// protocol class:  <out>/<client>/<class>/<name>_acts.<txt|csv|json> (with rows of another
// kind, such as artifacts, in <name>_artifacts.<csv|json> beside it), or the whole
// recording as EDF+ in <out>/<client>/<class>/<name>.edf.  Every file is written
// atomically; a recording without a listing (or, for EDF+, without a readable header) is
// left out with its cause, and the run goes on with the next one.  Recordings are
// exported on every core, one recording per worker at a time, so memory stays that of a
// few recordings however many there are.
//
//   ExportRequest request;
//   request.recordings = env.RAWPATH;
//   request.format = ExportFormat::csv;
//   request.out = out_folder;
//   const ExportSummary done = export_recordings(request, progress);
//   if (!done.failure) std::cerr << done.failure.message() << '\n';   // nothing was exported
//   for (const LeftOut& l : done.left_out) std::cerr << left_out_text(l) << '\n';

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"
#include "export/export_names.hpp"
#include "export/recording_edf.hpp"

namespace pravex::exports {

// A recording that was not exported, and why: the outcome names the file concerned (the
// recording, or the file that could not be written for it).
struct LeftOut {
  std::filesystem::path recording;
  common::Outcome outcome;
};

// "<recording>: <cause>", the cause naming the target too when that is what failed.
std::string left_out_text(const LeftOut& left);

struct ExportSummary {
  common::Outcome failure;  // the export could not start (no such client, no recordings folder, ...)
  std::size_t clients = 0;
  std::size_t written = 0;
  std::vector<LeftOut> left_out;
  std::vector<std::string> notes;  // EDF+: channels left out of a written file, with the cause
};

// Called as each recording starts (done counts those finished, from 0) and once more at
// the end; calls come one at a time, from the workers.
using ExportProgress = std::function<void(std::size_t done, std::size_t total, const std::filesystem::path& file)>;

struct ExportRequest {
  std::filesystem::path recordings;   // the RAWPATH folder: <client>/<class>/*.RAW below it
  std::optional<std::string> client;  // only this client's folder (found without regard to case)
  ExportFormat format = ExportFormat::txt;
  int rewards = 0;  // as the listing's option (EDF+: rewards become annotations when nonzero)
  std::filesystem::path out;
  unsigned workers = 0;  // 0: one per processor the process may run on (platform::available_cpus)
  // EDF+: the spans (artifacts) each file carries as annotations with a duration; called
  // on the workers, so it must be safe to call from several threads at once.  A failure
  // leaves the recording out with its cause.  Empty: none.
  std::function<common::Checked<std::vector<EdfSpan>>(const std::filesystem::path& recording)> spans;
  // CSV and JSON: rows of another kind (artifacts) written beside each listing as
  // "<name>_<rows_name>.<csv|json>"; an empty text writes no file.  Called on the workers.
  std::function<common::Checked<std::string>(const std::filesystem::path& recording)> rows;
  std::string rows_name = "artifacts";
};

ExportSummary export_recordings(const ExportRequest& request, const ExportProgress& progress = {});

}  // namespace pravex::exports
